#include "run/spool.h"

#include <memory>

#include "listing/profiles.h"
#include "platform/file_io.h"
#include "run/exit.h"
#include "run/run_context.h"

namespace zeb {

const char wildcard_space_message[] =
    "Insufficient Disk Space!\nMinimum of %lu bytes needed.\n\nYou Have %lu bytes free\n";
const char response_space_message[] =
    "Insufficient Disk Space!\nMinimum of %lu bytes needed.                      \n"
    "You Have %lu bytes free\n";

namespace {

// The spool is written in blocks of this size, at offsets that are multiples
// of it: the file system keeps it in large pages, which cost less to make
// and to free than small ones.
constexpr size_t spool_block = 64 * 1024;
// Where the spool of a whole project is written by a thread of its own:
// past the first few megabytes, in buffers of a megabyte.
constexpr uint64_t spool_background_from = uint64_t{4} << 20;
constexpr size_t spool_background_buffer = size_t{1} << 20;

std::string space_message(const char* fmt, uint64_t a, uint64_t b) {
    return format(fmt, static_cast<unsigned long>(a), static_cast<unsigned long>(b));
}

}  // namespace

void open_spool(RunContext& ctx) {
    std::string name = "ZEB$XXXXXX.TMP";
    const std::string& dir = ctx.rules.spool_directory;
    if (!dir.empty()) name = (dir.back() == '/' ? dir : dir + "/") + name;
    int fd = ctx.platform.create_spool(name, 4);
    if (fd < 0) {
        report(ctx, format("%s: Can't open temp file!\n", ctx.run.program_name.c_str()));
        end_run(1);
    }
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
    if (ctx.rules.spool_in_background)
        ctx.run.spool_out->write_in_background(spool_background_buffer, spool_background_from);
    ctx.run.spool_out->write_in_blocks(spool_block);
    ctx.run.out = ctx.run.spool_out.get();
}

void close_spool(RunContext& ctx) {
    if (ctx.run.spool_out) ctx.run.spool_out->close();
}

// The file system of the spool file, wherever the mode puts it.
uint64_t free_space(RunContext& ctx) {
    const std::string& dir = ctx.rules.spool_directory;
    return ctx.platform.free_space(dir.empty() ? std::string(".") : dir);
}

void check_input_space(RunContext& ctx, uint64_t total, const char* message) {
    uint64_t needed = 2 * total;
    uint64_t free = free_space(ctx);
    if (needed < free) return;
    report(ctx, space_message(message, needed, free));
    end_run(1);
}

void check_spool_space(RunContext& ctx) {
    uint64_t free = free_space(ctx);
    uint64_t size = ctx.platform.regular_file_size(*ctx.run.spool_name).value_or(0);
    if (size < free) return;
    report(ctx, format("Insufficient Disk Space!\n                   \nMinimum of %lu bytes "
                       "needed.                   \n%lu bytes are available\n"
                       "                   \nDo You wish to continue? (Y/N)",
                       static_cast<unsigned long>(size), static_cast<unsigned long>(free)));
    for (;;) {
        int key = ctx.platform.read_key();
        if (key < 0) {
            // No one can answer: never hang, and never pass an unwritten
            // document off as a success.
            report(ctx, "\n");
            end_run(1);
        }
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key == 'N') finish_run(ctx);
        if (key == 'Y') break;
    }
    report(ctx, "\n\n");
}

void copy_spool_to_output(RunContext& ctx) {
    InputFile spool(*ctx.run.spool_name);
    if (!spool.is_open()) {
        report(ctx, format("%s: can't open temp file\n", ctx.run.program_name.c_str()));
        end_run(1);
    }
    emit_reset(ctx);
    ctx.run.out->flush();
    switch (copy_all(spool.fd(), ctx.stdout_fd)) {
    case CopyResult::done:
        return;
    case CopyResult::write_failed:
        throw WriteFailure{Sink::standard_output};
    case CopyResult::read_failed:
        report(ctx, format("%s: Can't read temp file!\n", ctx.run.program_name.c_str()));
        end_run(1);  // the spool is removed on the way out
    }
}

void remove_spool(RunContext& ctx) {
    if (ctx.run.spool_out && ctx.run.spool_out->fd() >= 0) {
        ctx.run.spool_out->stop_background();
        close_fd(ctx.run.spool_out->fd());
    }
    ctx.run.spool_out.reset();
    if (ctx.run.spool_name) {
        ctx.platform.remove_spool(*ctx.run.spool_name);
        ctx.run.spool_name.reset();
    }
}

void finish_run(RunContext& ctx) {
    remove_spool(ctx);
    end_run(ctx.run.input_failed ? 1 : 0);
}

void fail_out_of_memory(RunContext& ctx) {
    report(ctx, "\nMemory Allocation Error\n");
    remove_spool(ctx);
    end_run(1);
}

}  // namespace zeb
