// Threads that never take a signal: the main thread alone handles a break
// and the endings, so that its clean-up runs where the run's state is.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace zeb {

// Starts body on a new thread with every signal blocked.
std::thread start_quiet_thread(std::function<void()> body);

// The processors this process may run on, counted once.
unsigned processors();

// Threads worth adding to the caller's for work that divides: one for each
// processor beside the caller's, none on one processor or under a limit of
// memory (memory_limited).
unsigned helper_threads();
// Whether the process runs under a limit of its address space or of its
// data, counted once.
bool memory_limited();

// Runs body(begin, end) over [0, n) in up to `helpers` + 1 parts (fewer when
// n is small), taken in turn by the caller's thread and the quiet threads of
// run_together; returns when all are done. An exception of a part is thrown
// here once all have ended.
void parallel_for(size_t n, unsigned helpers, const std::function<void(size_t, size_t)>& body);

// Runs body() on the caller's thread and on each of up to `helpers` quiet
// threads at once (fewer when a thread cannot be made), for work that the
// bodies share out among themselves; returns when all are done. An
// exception of a body is thrown here once all have ended.
void run_together(unsigned helpers, const std::function<void()>& body);

// Runs body(k) for each k of [0, count), taken in turn by the caller's
// thread and up to `helpers` quiet threads of run_together (no more than
// there are items besides the first); returns when all are done.
void share_out(size_t count, unsigned helpers, const std::function<void(size_t)>& body);

}  // namespace zeb
