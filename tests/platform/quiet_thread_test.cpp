// Work in parts: every index once, whatever the count and the helpers, and
// a part's exception reaches the caller once all parts have ended.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/quiet_thread.h"

namespace {

TEST(ParallelFor, EveryIndexOnceInAnyNumberOfParts) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{100}, size_t{16384 * 3 + 7}, size_t{1000000}}) {
        for (unsigned helpers : {0u, 1u, 4u, 9u}) {
            SCOPED_TRACE(std::to_string(n) + " with " + std::to_string(helpers));
            // The counters start at zero and are atomic because parts may run on different
            // threads; an index handed out twice then shows as 2.
            std::vector<std::atomic<int>> seen(n);
            zeb::parallel_for(n, helpers, [&](size_t begin, size_t end) {
                ASSERT_LE(begin, end);
                for (size_t i = begin; i < end; ++i) ++seen[i];
            });
            size_t wrong = 0;
            // Counts skipped indexes (0) and repeated ones (2 or more) alike; with n = 0 there is
            // nothing to count.
            for (const auto& s : seen) wrong += s.load() != 1;
            EXPECT_EQ(wrong, 0u);
        }
    }
}

TEST(ParallelFor, APartsExceptionIsThrownToTheCaller) {
    std::atomic<int> parts{0};
    EXPECT_THROW(zeb::parallel_for(1000000, 3,
                                   [&](size_t begin, size_t) {
                                       ++parts;
                                       // The part from index 0 returns normally and the other
                                       // three expected parts throw, so several exceptions can be
                                       // pending but the caller catches one.
                                       if (begin > 0) throw std::runtime_error("part");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(parts.load(), 4) << "all parts ran to their end first";
}

TEST(QuietThread, TakesNoSignal) {
    sigset_t mask;
    // With a null new set the call changes nothing and only reads the thread's mask. The join must
    // come before mask is read here.
    std::thread t = zeb::start_quiet_thread([&mask] { pthread_sigmask(SIG_SETMASK, nullptr, &mask); });
    t.join();
    EXPECT_EQ(sigismember(&mask, SIGINT), 1);
    EXPECT_EQ(sigismember(&mask, SIGTERM), 1);
    sigset_t mine;
    pthread_sigmask(SIG_SETMASK, nullptr, &mine);
    // Holds only if SIGINT was unblocked when the test began.
    EXPECT_EQ(sigismember(&mine, SIGINT), 0) << "the caller's mask is as it was";
}

}  // namespace
