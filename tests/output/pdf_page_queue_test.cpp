/*
 * Checks the queue that hands pages from a preparing thread to a drawing one and recycles them.
 * The preparer takes a page from spare(), fills it, pushes it and calls finish() after the last.
 * The consumer passes the same page to pop() each time, which gives the drawn one back for reuse.
 * stop() ends the exchange early, and a waiting push() then returns false.
 */
#include "output/pdf_page_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zeb {
namespace {

struct Page {
    int number = 0;
    std::vector<int> cells;
};

TEST(PdfPageQueue, EveryPageComesOutInItsOrderAcrossTheThreads) {
    PageQueue<Page> queue;
    constexpr int pages = 1000;
    std::thread preparer([&] {
        for (int n = 1; n <= pages; ++n) {
            Page page = queue.spare();
            page.number = n;
            // A recycled page may still hold old cells, so they are replaced. Size and value
            // follow from the number: page 8 has one cell holding 8.
            page.cells.assign(static_cast<size_t>(n % 7), n);
            if (!queue.push(std::move(page))) return;
        }
        queue.finish();
    });
    std::vector<int> seen;
    Page page;
    while (queue.pop(page)) {
        ASSERT_EQ(page.cells, std::vector<int>(static_cast<size_t>(page.number % 7), page.number));
        seen.push_back(page.number);
    }
    preparer.join();
    ASSERT_EQ(seen.size(), static_cast<size_t>(pages));
    for (int n = 1; n <= pages; ++n) EXPECT_EQ(seen[static_cast<size_t>(n - 1)], n);
}

TEST(PdfPageQueue, APageDrawnGoesBackToBeFilledAgainWithItsRoom) {
    PageQueue<Page> queue;
    Page first;
    first.number = 1;
    first.cells.reserve(5000);
    // Moving a vector keeps its storage, so finding this address again shows that nothing was
    // allocated anew.
    const int* room = first.cells.data();
    ASSERT_TRUE(queue.push(std::move(first)));
    ASSERT_TRUE(queue.push(Page{2, {}}));
    Page page;
    ASSERT_TRUE(queue.pop(page));
    EXPECT_EQ(page.number, 1);
    ASSERT_TRUE(queue.pop(page));  // page 1 goes back
    EXPECT_EQ(page.number, 2);
    Page again = queue.spare();
    EXPECT_EQ(again.number, 1);
    EXPECT_GE(again.cells.capacity(), 5000u);
    EXPECT_EQ(again.cells.data(), room);
}

TEST(PdfPageQueue, AFinishedQueueGivesItsLastPagesThenNone) {
    PageQueue<Page> queue;
    ASSERT_TRUE(queue.push(Page{1, {}}));
    ASSERT_TRUE(queue.push(Page{2, {}}));
    queue.finish();
    Page page;
    ASSERT_TRUE(queue.pop(page));
    EXPECT_EQ(page.number, 1);
    ASSERT_TRUE(queue.pop(page));
    EXPECT_EQ(page.number, 2);
    EXPECT_FALSE(queue.pop(page));
}

TEST(PdfPageQueue, StoppingReleasesAPreparerThatWaitsForRoom) {
    PageQueue<Page> queue;
    // Filled to the limit, the queue has no room for page 99.
    for (size_t n = 0; n < PageQueue<Page>::limit; ++n)
        ASSERT_TRUE(queue.push(Page{static_cast<int>(n) + 1, {}}));
    std::atomic<int> pushed{-1};
    std::thread preparer([&] { pushed = queue.push(Page{99, {}}) ? 1 : 0; });
    queue.stop();
    preparer.join();
    EXPECT_EQ(pushed.load(), 0);
}

}  // namespace
}  // namespace zeb
