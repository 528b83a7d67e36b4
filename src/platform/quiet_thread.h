// Threads that never take a signal: the main thread alone handles a break
// and the endings, so that its clean-up runs where the run's state is.
#pragma once

#include <functional>
#include <thread>

namespace zeb {

// Starts body on a new thread with every signal blocked.
std::thread start_quiet_thread(std::function<void()> body);

}  // namespace zeb
