#include "platform/quiet_thread.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace zeb {

std::thread start_quiet_thread(std::function<void()> body) {
    // A new thread starts with its creator's mask: block all, start, restore.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    struct Restore {
        sigset_t* old;
        ~Restore() { pthread_sigmask(SIG_SETMASK, old, nullptr); }
    } restore{&old};
    return std::thread(std::move(body));
}

}  // namespace zeb
