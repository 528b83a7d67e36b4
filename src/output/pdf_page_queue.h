// The pages of the PDF as cairo is to draw them, prepared by a second
// thread a few pages ahead of the one that owns cairo.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace zeb {

// The pages prepared by a second thread, a few ahead of cairo: laying out,
// highlighting and finding the glyphs then overlap cairo's own work. They
// come out in the order they went in.
//
// Each side wakes the other only when it waits, and the preparer, once the
// queue is full, only when half of it is drawn: a wake-up is a system call
// on the thread that owns cairo, which bounds the speed of the whole. The
// pages drawn go back to the preparer (pop, spare) with the room of their
// vectors, so that the pages' memory is not freed and taken again.
template <class Page>
class PageQueue {
public:
    static constexpr size_t limit = 16;

    // A page to fill: one drawn before, or a new one.
    Page spare() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (spares_.empty()) return Page{};
        Page page = std::move(spares_.back());
        spares_.pop_back();
        return page;
    }
    // False when the consumer has stopped taking pages.
    bool push(Page&& page) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (queue_.size() >= limit && !stopped_) {
            producer_waits_ = true;
            room_.wait(lock, [&] { return queue_.size() <= limit / 2 || stopped_; });
            producer_waits_ = false;
        }
        if (stopped_) return false;
        queue_.push_back(std::move(page));
        if (consumer_waits_) ready_.notify_one();
        return true;
    }
    // False when no page is left. `page`, the one drawn before, goes back
    // to the preparer to be filled again.
    bool pop(Page& page) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (queue_.empty() && !finished_) {
            consumer_waits_ = true;
            ready_.wait(lock, [&] { return !queue_.empty() || finished_; });
            consumer_waits_ = false;
        }
        if (queue_.empty()) return false;
        if (spares_.size() < limit) spares_.push_back(std::move(page));
        page = std::move(queue_.front());
        queue_.pop_front();
        if (producer_waits_ && queue_.size() <= limit / 2) room_.notify_one();
        return true;
    }
    // No page is to come after those pushed.
    void finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        ready_.notify_all();
    }
    // No page is to be taken any more: a push waiting for room returns false.
    void stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        room_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<Page> queue_;
    std::vector<Page> spares_;
    bool finished_ = false, stopped_ = false;
    bool producer_waits_ = false, consumer_waits_ = false;
};

}  // namespace zeb
