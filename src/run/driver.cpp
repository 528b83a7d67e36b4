#include "run/driver.h"

#include <new>

#include "analysis/toc.h"
#include "listing/contents.h"
#include "listing/list_file.h"
#include "listing/map_pages.h"
#include "listing/page.h"
#include "listing/profiles.h"
#include "model/view.h"
#include "output/outputs.h"
#include "output/pdf_output.h"
#include "platform/file_io.h"
#include "platform/quiet_thread.h"
#include "run/mode.h"
#include "run/read_ahead.h"
#include "run/run_context.h"
#include "run/spool.h"
#include "run/switches.h"
#include "run/times.h"
#include "xref/linking.h"

namespace zeb {

namespace {

constexpr size_t max_input_buffer = 32767;
constexpr size_t default_input_buffer = 4096;

void start_run(RunContext& ctx, const std::vector<std::string>& args) {
    ctx.platform.attach_break();
    ctx.model.files.entries.clear();
    ctx.model.files.also_read.clear();
    ctx.settings.options.strike_mode = 1;
    ctx.settings.options.printer_codes = 1;
    ctx.settings.header_line_count = 0;
    ctx.settings.options.extra_lines = 0;
    ctx.model.calls.call_refs.clear();
    ctx.model.toc.entries.clear();
    ctx.model.toc.entries.reserve(max_toc_entries);
    ctx.model.toc.function_tree = nullptr;
    ctx.model.xref.module_uses.assign(max_files, nullptr);
    ctx.model.xref.module_used_by.assign(max_files, nullptr);
    ctx.messages.program_name = args.empty() ? std::string("zeb") : args[0];
}

// The clock is read only once the time setting is known to be sound.
void read_clock(RunContext& ctx) {
    if (!ctx.platform.time_setting_valid()) {
        report(ctx.messages, format("%s: SOURCE_DATE_EPOCH is not a valid time\n",
                                    ctx.messages.program_name.c_str()));
        end_run(1);
    }
    ctx.doc.page.run_timestamp = ctx.platform.timestamp();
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
    report(ctx.messages, "Input Buffer failed to allocate.\n");
    reader = std::make_unique<LineReader>(fd, default_input_buffer);
    return *reader;
}

// A reader that analyses whole files apart from the run gets the files read
// and analysed ahead, on other threads, while the ones before are listed.
std::unique_ptr<ReadAhead> start_read_ahead(RunContext& ctx) {
    const CReader& reader = *ctx.doc.reader;
    if (!reader.analyses_apart()) return nullptr;  // (before the processors are counted)
    const std::vector<FileEntry>& entries = ctx.model.files.entries;
    const size_t count = entries.size();
    const unsigned threads = read_ahead_threads(count);
    if (threads == 0) return nullptr;
    std::vector<std::string> names;
    names.reserve(count);
    for (const FileEntry& entry : entries) names.push_back(entry.is_stdin ? std::string() : entry.name);
    // the first file is wanted at once: the listing reads it itself, the
    // usual way unless the whole of it may be read in one go
    if (!ctx.settings.rules.first_file_ahead) names[0].clear();
    // (a spool that points at the lines needs only where they end)
    const bool keep_lines = !ctx.doc.spool_by_reference;
    Findings& findings = ctx.findings;
    CallTable& calls = ctx.model.calls;
    return std::make_unique<ReadAhead>(
        std::move(names), [&reader, &calls](std::string_view text) { return reader.analyse_apart(text, calls); },
        [&reader, &findings](size_t i, FileAnalysis& analysis) {
            reader.sequence_apart(findings, static_cast<int>(i), analysis);
        },
        threads,
        ReadAhead::default_files_ahead, ReadAhead::default_bytes_ahead, start_quiet_thread,
        [&settings = ctx.settings, keep_lines](FileReadAhead& file) { prepare_listing(file, settings, keep_lines); });
}

void list_all_files(RunContext& ctx, ReadAhead* ahead) {
    PageState& page = ctx.doc.page;
    ListingState& listing = ctx.doc.listing;
    FileList& files = ctx.model.files;
    const char* program = ctx.messages.program_name.c_str();
    int count = files.file_count();
    for (int i = 0; i < count; ++i) {
        const FileEntry& entry = files.entries[static_cast<size_t>(i)];
        std::unique_ptr<LineReader> stdin_reader;
        LineReader* reader = nullptr;
        std::unique_ptr<InputFile> file;
        std::unique_ptr<FileReadAhead> read = ahead ? ahead->take(static_cast<size_t>(i)) : nullptr;
        if (entry.is_stdin) {
            page.page_title = "Standard Input";
            progress(ctx.messages, "Accepting Input from STDIN, ^D to END\n");
            stdin_reader = std::make_unique<LineReader>(ctx.stdin_fd, default_input_buffer);
            reader = stdin_reader.get();
        } else {
            page.page_title = entry.name;
            // Where the rules ask for it, the text of a file read ahead
            // stands only while the same file stands under its name; else
            // the file is read now, as it is at its turn.
            if (read && ctx.settings.rules.files_at_their_turn && identity_of(entry.name) != read->identity) {
                read.reset();
                ahead->read_by_listing(static_cast<size_t>(i));
            }
            // a file read ahead is open no more: its text is in hand
            if (!read) {
                file = std::make_unique<InputFile>(entry.name);
                if (!file->is_open()) {
                    const std::string message =
                        format("%s: Can't open file \"%s\"\n", program, entry.name.c_str());
                    report(ctx.messages, ctx.settings.rules.reasons_in_messages
                                             ? with_reason(message, file->error())
                                             : message);
                    files.input_failed = true;
                    continue;
                }
            }
            progress(ctx.messages, format("\nReading File #%3d of %3d: \" %s \"", i + 1, count,
                                          entry.name.c_str()));
            if (file) reader = &reader_for(ctx, file->fd());
        }
        ctx.findings.current_function.reset();
        listing.file_index = i;
        listing.in = reader;
        listing.ahead = read.get();
        list_file(ctx.doc);
        listing.in = nullptr;
        listing.ahead = nullptr;
        if (reader != nullptr && reader->read_failed()) {
            // The listing ended where the read failed; the next file follows.
            report(ctx.messages, format("%s: read error on file \"%s\"\n", program,
                                        display_name(entry).c_str()));
            files.input_failed = true;
        }
        if (file || read) {
            file.reset();
            if (ahead != nullptr) ahead->give_back(std::move(read));
            read.reset();
            hold_progress(ctx.messages, format("\n\t\t\t\t\tTable Entries: %4d  Cross Refs: %4d",
                                               ctx.model.toc.toc_count(), ctx.doc.reader->reference_count(ctx.findings)));
        }
    }
}

// The PDF's text document in place of standard output, its marks kept.
void open_pdf(RunContext& ctx) {
    PdfRun& pdf = ctx.outputs.pdf;
    open_pdf_output(pdf, ctx.platform, ctx.settings.mode, ctx.messages, ctx.doc.stdout_fd);
    if (pdf.document_fd < 0) return;
    ctx.run.stdout_fd_before_pdf = ctx.doc.stdout_fd;
    ctx.doc.stdout_fd = pdf.document_fd;
    ctx.model.marks.enabled = true;
    ctx.findings.mark_uses = ctx.settings.rules.listing_links;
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
    const Settings& settings = ctx.settings;
    ctx.model.calls.call_refs.reserve(settings.rules.call_refs_reserved);
    if (settings.rules.clear_screen) ctx.platform.clear_screen(ctx.messages.fd);
    progress(ctx.messages, "\n\nZEB - A  C  Source Code Printing and Cross Reference Utility\n"
                           "Version 3.4  May 1990\n\n");
    handle_arguments(ctx, words);
    end_phase(ctx, "arguments");
    // (a header line the page cannot hold goes on on the next one, where
    // the rules ask headings to fit the page)
    if (settings.rules.titles_fit_width && settings.header_line_count != 0) {
        int added = 0;
        ctx.settings.header_text = header_within(settings.header_text,
                                                 static_cast<size_t>(std::max(settings.options.page_width, 0)), added);
        ctx.settings.header_line_count += added;
    }
    // The settings are whole: from here on they are only read.
    FileList& files = ctx.model.files;
    if (files.file_count() == 0 && !files.directory_named)
        files.entries.push_back(FileEntry{true, std::string()});
    // (the table grows by copies otherwise, each new page of it faulted in)
    std::vector<CallRef>& refs = ctx.model.calls.call_refs;
    refs.reserve(settings.rules.call_refs_reserved_a_file * files.entries.size());
    ctx.model.toc.entries.reserve(settings.rules.toc_entries_reserved_a_file * files.entries.size());
    // A project of many files: the spool points at the lines, the names are
    // numbered where the files are read ahead.
    const bool large = files.entries.size() >= settings.rules.large_project_files;
    ctx.doc.spool_by_reference = large && settings.rules.listing_by_reference;
    if (large && settings.rules.names_numbered_apart) ctx.model.calls.name_numbers.share();
    PageState& page = ctx.doc.page;
    page.page_limit = compute_page_limit(settings.options.page_length);
    page.page_number = settings.options.page_number;
    page.section_number = settings.options.section_number;
    // Before any output is opened: the PDF writer, which may not load, and
    // the outputs that would overwrite an input.
    load_pdf_writer(ctx.outputs.pdf, settings.mode, ctx.messages);
    check_outputs_are_not_inputs(settings.mode, files, ctx.messages, ctx.stdin_fd);
    open_outputs(ctx.outputs, ctx.platform, settings.mode, files, ctx.messages, ctx.doc.stdout_fd);
    open_pdf(ctx);
    // The threads begin to read ahead while the spool is made. The other
    // files the run writes are open by now: a named file that is one of
    // them is read as it is once opened.
    std::unique_ptr<ReadAhead> ahead = start_read_ahead(ctx);
    open_spool(ctx);
    select_profile(ctx.doc);

    list_all_files(ctx, ahead.get());
    ahead.reset();
    complete_function_tree(ctx.findings);
    ctx.model.calls.name_numbers.finish();
    end_phase(ctx, "listing");

    if (page.page_number > 1 || page.line_count > 0) eject_page(ctx.doc);
    close_spool(ctx);
    progress(ctx.messages, "\n");
    check_spool_space(ctx);
    const bool text = writes_text_document(ctx.outputs);
    const int toc_mode = settings.options.toc_mode;
    const FunctionIndex index(ctx.model.toc.function_tree, ctx.model.toc.function_id_count);
    check_dot_roots(ctx.outputs, settings.mode, index, ctx.messages);
    if (text && (toc_mode == 0 || toc_mode == 1)) print_toc(ctx.doc);
    end_phase(ctx, "table");
    const ModelView view = run_cross_reference(ctx, text, index);
    write_outputs(ctx.outputs, view, ctx.messages);
    end_phase(ctx, "outputs");
    if (text && (toc_mode == 0 || toc_mode == -1)) copy_spool_to_output(ctx);
    end_phase(ctx, "copy");
    // Everything written through the stream must have arrived, with -t too.
    FdWriter& out = ctx.doc.standard_output();
    out.flush();
    if (out.failed()) throw WriteFailure{Sink::standard_output};
    write_pdf(ctx.outputs.pdf, view, ctx.messages, toc_mode != 1 && ctx.run.spool_name.has_value(),
              out.position());
    finish_outputs(ctx.outputs, ctx.messages);
    end_phase(ctx, "pdf");
    finish_run(ctx);
}

}  // namespace

ModelView run_cross_reference(RunContext& ctx, bool text, const FunctionIndex& index) {
    if (text) {
        PageState& page = ctx.doc.page;
        page.page_number = -1;
        page.line_count = 0;
        page.out = &ctx.doc.standard_output();
        progress(ctx.messages, "\n\n\tLinking Cross References.....\n\n");
    }
    link_calls(ctx.model, ctx.settings.rules, index);
    // The maps are made from the relations: the calls are freed when no
    // output reads them (a project's are the run's largest table).
    if (!outputs_read_calls(ctx.outputs, ctx.settings.mode)) std::vector<CallRef>().swap(ctx.model.calls.call_refs);
    end_phase(ctx, "linking");
    ModelView view(ctx.model, ctx.settings, index);
    if (text) print_maps(ctx.doc, view);
    end_phase(ctx, "maps");
    return view;
}

int run_zeb(RunContext& ctx, const std::vector<std::string>& args) {
    int status = 1;
    start_times(ctx);
    try {
        try {
            run_sections(ctx, args);
        } catch (const WriteFailure& failure) {
            // No allocation on this path: it may be taken with the heap exhausted.
            report(ctx.messages, ctx.messages.program_name);
            report(ctx.messages, failure.sink == Sink::spool ? ": Can't write temp file!\n"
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
    close_outputs(ctx.outputs);
    remove_spool(ctx);
    discard_pdf(ctx.outputs.pdf);
    if (ctx.run.stdout_fd_before_pdf >= 0) {
        ctx.doc.stdout_fd = ctx.run.stdout_fd_before_pdf;
        ctx.run.stdout_fd_before_pdf = -1;
    }
    report(ctx.messages, "");  // anything still held back
    end_phase(ctx, "end");
    report_times(ctx);
    return status;
}

}  // namespace zeb
