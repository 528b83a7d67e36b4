// The spool file that holds the listing until the table of contents and the
// maps have been written, the free-space checks, and the ways a run is
// cleaned up.
#pragma once

#include <cstdint>
#include <optional>

namespace zeb {

struct RunContext;

// Makes the spool and points the document's output at it.
void open_spool(RunContext& ctx);
void close_spool(RunContext& ctx);
std::optional<uint64_t> free_space(RunContext& ctx);
// "Can't open temp file!" (with the system's reason where the rules ask
// for it), status 1: the spool cannot be made, or is gone.
[[noreturn]] void fail_spool(RunContext& ctx, int error);
void check_spool_space(RunContext& ctx);
void copy_spool_to_output(RunContext& ctx);
// Removes the spool file if there is one; safe to call more than once.
void remove_spool(RunContext& ctx);
// Status 0, or 1 when an input could not be listed.
[[noreturn]] void finish_run(RunContext& ctx);
[[noreturn]] void fail_out_of_memory(RunContext& ctx);

}  // namespace zeb
