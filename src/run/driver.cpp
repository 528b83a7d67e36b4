#include "run/driver.h"

#include <new>

#include "analysis/toc.h"
#include "listing/list_file.h"
#include "listing/page.h"
#include "listing/profiles.h"
#include "output/outputs.h"
#include "output/pdf_output.h"
#include "platform/file_io.h"
#include "platform/quiet_thread.h"
#include "run/exit.h"
#include "run/mode.h"
#include "run/read_ahead.h"
#include "run/run_context.h"
#include "run/spool.h"
#include "run/switches.h"
#include "xref/linking.h"

namespace zeb {

namespace {

constexpr size_t max_input_buffer = 32767;
constexpr size_t default_input_buffer = 4096;

void start_run(RunContext& ctx, const std::vector<std::string>& args) {
    ctx.platform.attach_break();
    ctx.files.entries.clear();
    ctx.options.strike_mode = 1;
    ctx.options.printer_codes = 1;
    ctx.run.header_line_count = 0;
    ctx.options.extra_lines = 0;
    ctx.scan.call_refs.clear();
    ctx.toc.entries.clear();
    ctx.toc.entries.reserve(max_toc_entries);
    ctx.toc.function_tree = nullptr;
    ctx.xref.module_uses.assign(max_files, nullptr);
    ctx.xref.module_used_by.assign(max_files, nullptr);
    ctx.run.program_name = args.empty() ? std::string("zeb") : args[0];
}

// The clock is read only once the time setting is known to be sound.
void read_clock(RunContext& ctx) {
    if (!ctx.platform.time_setting_valid()) {
        report(ctx, format("%s: SOURCE_DATE_EPOCH is not a valid time\n",
                           ctx.run.program_name.c_str()));
        end_run(1);
    }
    ctx.run.run_timestamp = ctx.platform.timestamp();
}

// A named file gets a buffer as large as the heap allows, up to 32767 bytes.
// The buffer of the file before is used again when it has that size.
LineReader& reader_for(RunContext& ctx, int fd) {
    size_t size = ctx.platform.largest_heap_block();
    if (size > max_input_buffer) size = max_input_buffer;
    ctx.run.input_buffer_size = size;
    std::unique_ptr<LineReader>& reader = ctx.run.file_reader;
    if (reader && size > 0 && reader->buffer_size() == size) {
        reader->restart(fd);
        return *reader;
    }
    reader.reset();
    if (size > 0) {
        try {
            reader = std::make_unique<LineReader>(fd, size);
            return *reader;
        } catch (const std::bad_alloc&) {
        }
    }
    report(ctx, "Input Buffer failed to allocate.\n");
    reader = std::make_unique<LineReader>(fd, default_input_buffer);
    return *reader;
}

// A reader that analyses whole files apart from the run gets the files read
// and analysed ahead, on other threads, while the ones before are listed.
std::unique_ptr<ReadAhead> start_read_ahead(RunContext& ctx) {
    if (!ctx.reader->analyses_apart()) return nullptr;  // (before the processors are counted)
    const size_t count = ctx.files.entries.size();
    const unsigned threads = read_ahead_threads(count);
    if (threads == 0) return nullptr;
    std::vector<std::string> names;
    names.reserve(count);
    for (const FileEntry& entry : ctx.files.entries)
        names.push_back(entry.is_stdin ? std::string() : entry.name);
    // the first file is wanted at once: the listing reads it itself, the
    // usual way unless the whole of it may be read in one go
    if (!ctx.rules.first_file_ahead) names[0].clear();
    const CReader& reader = *ctx.reader;
    const bool numbered = ctx.options.number_lines != 0;
    return std::make_unique<ReadAhead>(
        std::move(names), [&reader](std::string_view text) { return reader.analyse_apart(text); },
        [&reader, &ctx](FileAnalysis& analysis) { reader.sequence_apart(ctx, analysis); }, threads,
        ReadAhead::default_files_ahead, ReadAhead::default_bytes_ahead, start_quiet_thread,
        [numbered](FileReadAhead& file) { prepare_listing(file, numbered); });
}

void list_all_files(RunContext& ctx, ReadAhead* ahead) {
    RunState& run = ctx.run;
    int count = ctx.files.file_count();
    for (int i = 0; i < count; ++i) {
        const FileEntry& entry = ctx.files.entries[static_cast<size_t>(i)];
        std::unique_ptr<LineReader> stdin_reader;
        LineReader* reader = nullptr;
        std::unique_ptr<InputFile> file;
        std::unique_ptr<FileReadAhead> read = ahead ? ahead->take(static_cast<size_t>(i)) : nullptr;
        if (entry.is_stdin) {
            run.page_title = "Standard Input";
            progress(ctx, "Accepting Input from STDIN, ^D to END\n");
            stdin_reader = std::make_unique<LineReader>(ctx.stdin_fd, default_input_buffer);
            reader = stdin_reader.get();
        } else {
            run.page_title = entry.name;
            // Where the rules ask for it, the text of a file read ahead
            // stands only while the same file stands under its name; else
            // the file is read now, as it is at its turn.
            if (read && ctx.rules.files_at_their_turn && identity_of(entry.name) != read->identity) {
                read.reset();
                ahead->read_by_listing(static_cast<size_t>(i));
            }
            // a file read ahead is open no more: its text is in hand
            if (!read) {
                file = std::make_unique<InputFile>(entry.name);
                if (!file->is_open()) {
                    report(ctx, format("%s: Can't open file \"%s\"\n", run.program_name.c_str(),
                                       entry.name.c_str()));
                    run.input_failed = true;
                    continue;
                }
            }
            progress(ctx, format("\nReading File #%3d of %3d: \" %s \"", i + 1, count,
                                 entry.name.c_str()));
            if (file) reader = &reader_for(ctx, file->fd());
        }
        run.current_function.reset();
        run.file_index = i;
        run.in = reader;
        run.ahead = read.get();
        list_file(ctx);
        run.in = nullptr;
        run.ahead = nullptr;
        if (reader != nullptr && reader->read_failed()) {
            // The listing ended where the read failed; the next file follows.
            report(ctx, format("%s: read error on file \"%s\"\n", run.program_name.c_str(),
                               display_name(entry).c_str()));
            run.input_failed = true;
        }
        if (file || read) {
            file.reset();
            read.reset();
            hold_progress(ctx, format("\n\t\t\t\t\tTable Entries: %4d  Cross Refs: %4d",
                                      ctx.toc.toc_count(), ctx.scan.ref_count()));
        }
    }
}

void run_sections(RunContext& ctx, const std::vector<std::string>& args) {
    start_run(ctx, args);
    const std::vector<std::string> words(args.size() < 2 ? args.end() : args.begin() + 1,
                                         args.end());
    check_long_options(ctx, words);  // before any banner, screen clearing or spool
    read_clock(ctx);
    if (args.size() < 2) show_usage(ctx);
    // The mode holds for the whole run, wherever --modern stands: its rules
    // must be known before the first file name is read.
    choose_mode(ctx);
    ctx.scan.call_refs.reserve(ctx.rules.call_refs_reserved);
    if (ctx.rules.clear_screen) ctx.platform.clear_screen(ctx.stderr_fd);
    progress(ctx, "\n\nZEB - A  C  Source Code Printing and Cross Reference Utility\n"
                  "Version 3.4  May 1990\n\n");
    handle_arguments(ctx, words);
    if (ctx.files.file_count() == 0 && !ctx.files.directory_named)
        ctx.files.entries.push_back(FileEntry{true, std::string()});
    ctx.run.page_limit = compute_page_limit(ctx.options.page_length);
    open_outputs(ctx);
    open_pdf_output(ctx);
    // The threads begin to read ahead while the spool is made. The other
    // files the run writes are open by now: a named file that is one of
    // them is read as it is once opened.
    std::unique_ptr<ReadAhead> ahead = start_read_ahead(ctx);
    open_spool(ctx);
    select_profile(ctx);

    list_all_files(ctx, ahead.get());
    ahead.reset();
    complete_function_tree(ctx);

    if (ctx.options.page_number > 1 || ctx.run.line_count > 0) eject_page(ctx);
    close_spool(ctx);
    progress(ctx, "\n");
    check_spool_space(ctx);
    const bool text = writes_text_document(ctx);
    if (text && (ctx.options.toc_mode == 0 || ctx.options.toc_mode == 1)) print_toc(ctx);
    if (text) run_cross_reference(ctx);
    else link_calls(ctx);
    write_outputs(ctx);
    if (text && (ctx.options.toc_mode == 0 || ctx.options.toc_mode == -1)) copy_spool_to_output(ctx);
    // Everything written through the stream must have arrived, with -t too.
    ctx.standard_output().flush();
    if (ctx.standard_output().failed()) throw WriteFailure{Sink::standard_output};
    write_pdf(ctx);
    finish_run(ctx);
}

}  // namespace

int run_zeb(RunContext& ctx, const std::vector<std::string>& args) {
    int status = 1;
    try {
        try {
            run_sections(ctx, args);
        } catch (const WriteFailure& failure) {
            // No allocation on this path: it may be taken with the heap exhausted.
            report(ctx, ctx.run.program_name);
            report(ctx, failure.sink == Sink::spool ? ": Can't write temp file!\n"
                                                    : ": write error (1)\n");
            end_run(1);
        }
    } catch (const RunExit& exit) {
        status = exit.status;
    } catch (const std::bad_alloc&) {
        try {
            fail_out_of_memory(ctx);
        } catch (const RunExit& exit) {
            status = exit.status;
        }
    }
    close_outputs(ctx);
    remove_spool(ctx);
    discard_pdf(ctx);
    report(ctx, "");  // anything still held back
    return status;
}

}  // namespace zeb
