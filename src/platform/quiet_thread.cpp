#include "platform/quiet_thread.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>
#include <vector>

namespace zeb {

namespace {

// With threads on other processors, every change to the address space
// costs each of them too, and a thread's heap would start at a few pages
// and grow a few at a time. So once there are threads, heaps start and grow
// a megabyte at a time (pages not touched cost nothing), and what is freed
// stays for what comes next: buffers of up to 8 MB (a file's, mostly) come
// from the heaps, and a heap gives back what it no longer holds only past
// 64 MB. (A larger buffer, of one of the few larger files, is given back
// at once: kept, it would stay with that heap.) (Setting one of these fixes them all:
// the library no longer adjusts them as it goes.)
void grow_heaps_in_large_steps() {
#ifdef M_TOP_PAD
    static const bool set = [] {
        mallopt(M_TOP_PAD, 1 << 20);
        mallopt(M_MMAP_THRESHOLD, 8 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)set;
#endif
}

}  // namespace

std::thread start_quiet_thread(std::function<void()> body) {
    grow_heaps_in_large_steps();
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

unsigned processors() {
    // Counted once, from the processors this process may run on: one call,
    // where the library's count reads the system's files (and counts
    // processors the process may not use).
    static const unsigned cpus = [] {
#ifdef CPU_COUNT
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
            return static_cast<unsigned>(CPU_COUNT(&set));
#endif
        return std::thread::hardware_concurrency();
    }();
    return cpus;
}

bool memory_limited() {
    // Counted once: a limit set later by the process itself is not looked for.
    static const bool limited = [] {
        for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
            struct rlimit l;
            if (::getrlimit(resource, &l) == 0 && l.rlim_cur != RLIM_INFINITY) return true;
        }
        return false;
    }();
    return limited;
}

unsigned helper_threads() {
    // Each thread takes address space of its own (its stack, its heap): under
    // a limit it could leave the run without memory that it would have had
    // alone.
    if (memory_limited()) return 0;
    const unsigned cpus = processors();
    return cpus < 2 ? 0 : cpus - 1;
}

void parallel_for(size_t n, unsigned helpers, const std::function<void(size_t, size_t)>& body) {
    // parts of less than this are not worth a thread
    constexpr size_t least = 16384;
    const size_t parts = std::max<size_t>(1, std::min<size_t>(helpers + 1, n / least));
    const size_t step = (n + parts - 1) / parts;
    share_out(parts, static_cast<unsigned>(parts - 1),
              [&](size_t p) { body(p * step, std::min(n, p * step + step)); });
}

void run_together(unsigned helpers, const std::function<void()>& body) {
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> failed(size_t{helpers} + 1);
    for (unsigned h = 1; h <= helpers; ++h) {
        try {
            threads.push_back(start_quiet_thread([&body, &failed, h] {
                try {
                    body();
                } catch (...) {
                    failed[h] = std::current_exception();
                }
            }));
        } catch (...) {
            break;  // the bodies that run share the work
        }
    }
    try {
        body();
    } catch (...) {
        failed[0] = std::current_exception();
    }
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}

void share_out(size_t count, unsigned helpers, const std::function<void(size_t)>& body) {
    if (count == 0) return;
    std::atomic<size_t> next{0};
    run_together(static_cast<unsigned>(std::min<size_t>(helpers, count - 1)), [&] {
        for (size_t k; (k = next.fetch_add(1)) < count;) body(k);
    });
}

}  // namespace zeb
