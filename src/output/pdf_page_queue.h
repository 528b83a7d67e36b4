// The pages of the PDF as cairo is to draw them, prepared by a second
// thread a few pages ahead of the one that owns cairo.
#pragma once

#include <cairo.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace zeb {

// A character the font lacks, drawn apart from the glyphs.
struct Missing {
    unsigned style;
    char32_t ch;
    double x, y;
};

// What cairo is told to draw on a page, worked out beforehand.
struct PreparedPage {
    int number = 0;
    std::array<std::vector<cairo_glyph_t>, 4> glyphs;  // by style
    std::vector<Missing> missing;
    std::vector<std::string> links;  // the attributes of cairo's link tags
    std::vector<std::string> anchors;  // the attributes of its named destinations
};

// The pages prepared by a second thread, a few ahead of cairo: laying out,
// highlighting and finding the glyphs then overlap cairo's own work.
class PageQueue {
public:
    // False when the consumer has stopped taking pages.
    bool push(PreparedPage&& page) {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return queue_.size() < limit || stopped_; });
        if (stopped_) return false;
        queue_.push_back(std::move(page));
        ready_.notify_one();
        return true;
    }
    // False when no page is left.
    bool pop(PreparedPage& page) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || finished_; });
        if (queue_.empty()) return false;
        page = std::move(queue_.front());
        queue_.pop_front();
        room_.notify_one();
        return true;
    }
    void finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        ready_.notify_all();
    }
    void stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        room_.notify_all();
    }

private:
    static constexpr size_t limit = 4;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<PreparedPage> queue_;
    bool finished_ = false, stopped_ = false;
};

}  // namespace zeb
