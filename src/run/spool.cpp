#include "run/spool.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "listing/list_file.h"
#include "listing/profiles.h"
#include "platform/file_io.h"
#include "platform/quiet_thread.h"
#include "platform/system.h"
#include "run/read_ahead.h"
#include "run/run_context.h"

namespace zeb {

namespace {

// The spool is written in blocks of this size, at offsets that are multiples
// of it: the file system keeps it in large pages, which cost less to make
// and to free than small ones.
constexpr size_t spool_block = 64 * 1024;
// Where the spool of a whole project is written by a thread of its own:
// past the first few megabytes, in buffers of a megabyte.
constexpr uint64_t spool_background_from = uint64_t{4} << 20;
constexpr size_t spool_background_buffer = size_t{1} << 20;

}  // namespace

void fail_spool(RunContext& ctx, int error) {
    const std::string message =
        format("%s: Can't open temp file!\n", ctx.messages.program_name.c_str());
    report(ctx.messages, ctx.settings.rules.reasons_in_messages ? with_reason(message, error) : message);
    end_run(1);
}

void open_spool(RunContext& ctx) {
    std::string name = "ZEB$XXXXXX.TMP";
    const std::string& dir = ctx.settings.rules.spool_directory;
    if (!dir.empty()) name = (dir.back() == '/' ? dir : dir + "/") + name;
    int fd = ctx.platform.create_spool(name, 4);
    if (fd < 0) fail_spool(ctx, last_error());
    try {
        ctx.run.spool_name = name;
        ctx.run.spool_out = std::make_unique<FdWriter>(fd, Sink::spool);
    } catch (...) {
        close_fd(fd);  // the writer that would own it was never made
        ctx.platform.remove_spool(name);
        ctx.run.spool_name.reset();
        throw;
    }
    // a whole project's listing is written while the next part is printed,
    // once it is long enough to be worth a thread
    if (ctx.settings.rules.spool_in_background)
        ctx.run.spool_out->write_in_background(spool_background_buffer, spool_background_from);
    ctx.run.spool_out->write_in_blocks(spool_block);
    ctx.doc.page.out = ctx.run.spool_out.get();
    ctx.doc.spool = ctx.run.spool_out.get();
}

void close_spool(RunContext& ctx) {
    if (ctx.run.spool_out) ctx.run.spool_out->close();
}

// The file system of the spool file, wherever the mode puts it.
std::optional<uint64_t> free_space(RunContext& ctx) {
    return ctx.platform.free_space(spool_folder(ctx.settings.rules));
}

void check_spool_space(RunContext& ctx) {
    // A spool that cannot be sized is gone (its folder with it): nothing
    // to ask about, the run cannot go on.
    const std::optional<uint64_t> spool = ctx.platform.regular_file_size(*ctx.run.spool_name);
    if (!spool) fail_spool(ctx, last_error());
    uint64_t size = *spool;
    for (const SpooledBlock& block : ctx.doc.spooled_blocks) size += block.length;  // (the copy puts them back)
    // nor when the free space cannot be told
    const std::optional<uint64_t> space = free_space(ctx);
    if (!space || size < *space) return;
    const uint64_t free = *space;
    report(ctx.messages, format("Insufficient Disk Space!\n                   \nMinimum of %lu bytes "
                       "needed.                   \n%lu bytes are available\n"
                       "                   \nDo You wish to continue? (Y/N)",
                       static_cast<unsigned long>(size), static_cast<unsigned long>(free)));
    for (;;) {
        int key = ctx.platform.read_key();
        if (key < 0) {
            // No one can answer: never hang, and never pass an unwritten
            // document off as a success.
            report(ctx.messages, "\n");
            end_run(1);
        }
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key == 'N') finish_run(ctx);
        if (key == 'Y') break;
    }
    report(ctx.messages, "\n\n");
}

namespace {

void check_copied(RunContext& ctx, CopyResult result) {
    switch (result) {
    case CopyResult::done:
        return;
    case CopyResult::write_failed:
        throw WriteFailure{Sink::standard_output};
    case CopyResult::read_failed:
        report(ctx.messages, format("%s: Can't read temp file!\n", ctx.messages.program_name.c_str()));
        end_run(1);  // the spool is removed on the way out
    }
}

// The spool with the stretches it left out put back in: each file that has
// any is read again (ahead, on the helper threads, as for the listing) and
// its lines prepared as they were, and must be the version of it that was
// listed (the same size and times of its last changes).
// The spool is read in large parts, and the pieces of both go out together
// in few writes.
class BlockCopy {
public:
    BlockCopy(RunContext& ctx, int spool_fd) : ctx_(ctx), spool_(spool_fd), writes_(ctx.doc.stdout_fd) {}

    void run() {
        const std::vector<SpooledBlock>& blocks = ctx_.doc.spooled_blocks;
        const std::vector<std::pair<int, FileIdentity>>& files = ctx_.doc.spooled_files;
        std::vector<std::string> names;
        names.reserve(files.size());
        for (const auto& [f, hash] : files) names.push_back(ctx_.model.files.entries[static_cast<size_t>(f)].name);
        ReadAhead again(
            names, [](std::string_view) { return std::unique_ptr<FileAnalysis>(); }, nullptr,
            read_ahead_threads(names.size()), ReadAhead::default_files_ahead, size_t{16} << 20,
            start_quiet_thread,
            [&settings = ctx_.settings](FileReadAhead& file) { prepare_listing(file, settings); });
        size_t b = 0;
        for (size_t k = 0; k < files.size(); ++k) {
            std::unique_ptr<FileReadAhead> file = again.take(k);
            if (!file || !file->pieces_found || !(file->identity == files[k].second)) {
                report(ctx_.messages, format("%s: \"%s\" changed while it was listed\n",
                                             ctx_.messages.program_name.c_str(), names[k].c_str()));
                end_run(1);
            }
            for (; b < blocks.size() && blocks[b].file_index == files[k].first; ++b) {
                spool_until(blocks[b].at);
                add(file->expanded.data() + blocks[b].from, blocks[b].length);
            }
            flush();  // before the file's lines go
            again.give_back(std::move(file));
        }
        spool_until(UINT64_MAX);
        flush();
    }

private:
    // The spool's bytes from where it stands up to `end` (its end at most).
    void spool_until(uint64_t end) {
        while (at_ < end) {
            if (at_ == held_from_ + held_) {
                flush();  // before the part held is read over
                const long n = read_at(spool_, at_, buffer_.get(), part);
                if (n < 0) check_copied(ctx_, CopyResult::read_failed);
                held_from_ = at_;
                held_ = static_cast<size_t>(n);
                if (n == 0) return;  // its end
            }
            const size_t n = static_cast<size_t>(std::min<uint64_t>(end, held_from_ + held_) - at_);
            add(buffer_.get() + (at_ - held_from_), n);
            at_ += n;
        }
    }
    void add(const char* data, size_t size) {
        if (!writes_.add(data, size)) throw WriteFailure{Sink::standard_output};
    }
    void flush() {
        if (!writes_.flush()) throw WriteFailure{Sink::standard_output};
    }

    static constexpr size_t part = size_t{4} << 20;
    RunContext& ctx_;
    int spool_;
    GatheredWrites writes_;
    std::unique_ptr<char[]> buffer_{new char[part]};
    uint64_t at_ = 0;          // the spool's next byte to go
    uint64_t held_from_ = 0;   // the part of the spool in the buffer
    size_t held_ = 0;
};

}  // namespace

void copy_spool_to_output(RunContext& ctx) {
    InputFile spool(*ctx.run.spool_name);
    if (!spool.is_open()) {
        report(ctx.messages, format("%s: can't open temp file\n", ctx.messages.program_name.c_str()));
        end_run(1);
    }
    emit_reset(ctx.doc);
    ctx.doc.page.out->flush();
    if (!ctx.doc.spooled_blocks.empty()) return BlockCopy(ctx, spool.fd()).run();
    check_copied(ctx, copy_all(spool.fd(), ctx.doc.stdout_fd));
}

void remove_spool(RunContext& ctx) {
    if (ctx.run.spool_out && ctx.run.spool_out->fd() >= 0) {
        ctx.run.spool_out->stop_background();
        close_fd(ctx.run.spool_out->fd());
    }
    ctx.run.spool_out.reset();
    ctx.doc.spool = nullptr;
    if (ctx.run.spool_name) {
        ctx.platform.remove_spool(*ctx.run.spool_name);
        ctx.run.spool_name.reset();
    }
}

void finish_run(RunContext& ctx) {
    remove_spool(ctx);
    end_run(ctx.model.files.input_failed ? 1 : 0);
}

void fail_out_of_memory(RunContext& ctx) {
    report(ctx.messages, "\nMemory Allocation Error\n");
    remove_spool(ctx);
    end_run(1);
}

}  // namespace zeb
