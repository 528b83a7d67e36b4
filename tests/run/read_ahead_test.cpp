// Reading ahead: files come back in order with their text and analysis, what
// is no regular file is left to the listing (a pipe without a writer never
// blocks), the stretch ahead stays bounded, and the sequence step runs in
// file order and never while the listing reads a file itself.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/find_any.h"
#include "run/read_ahead.h"
#include "support/run_binary.h"

namespace {

using zebtest::TempDir;

// The analysis of a test file: its text says which file it is.
struct Numbered : zeb::FileAnalysis {
    explicit Numbered(int n) : number(n) {}
    int number;
};

std::unique_ptr<zeb::FileAnalysis> number_of_text(std::string_view text) {
    return std::make_unique<Numbered>(std::stoi(std::string(text.substr(5))));
}

std::string text_of(int i) { return "file " + std::to_string(i) + "\n" + std::string(i % 7, 'x'); }

std::vector<std::string> write_files(const TempDir& t, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        t.write("f" + std::to_string(i) + ".c", text_of(i));
        names.push_back(t.file("f" + std::to_string(i) + ".c"));
    }
    return names;
}

TEST(ReadAhead, FilesComeInOrderWithTheirTextZerosAfterAndTheirAnalysis) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 40);
    zeb::ReadAhead ahead(names, number_of_text, nullptr, 3, 4);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<zeb::FileReadAhead> f = ahead.take(static_cast<size_t>(i));
        ASSERT_NE(f, nullptr);
        const std::string want = text_of(i);
        ASSERT_EQ(std::string(f->text.data(), f->text.size()), want);
        EXPECT_EQ(std::string(f->text.data() + f->text.size(), zeb::line_slack),
                  std::string(zeb::line_slack, '\0'));
        ASSERT_NE(f->analysis, nullptr);
        EXPECT_EQ(dynamic_cast<Numbered&>(*f->analysis).number, i);
    }
}

TEST(ReadAhead, WhatIsNoReadableRegularFileIsLeftToTheListing) {
    TempDir t;
    t.write("a.c", "file 0\n");
    t.write("b.c", "file 4\n");
    ASSERT_EQ(mkfifo(t.file("pipe.c").c_str(), 0600), 0);  // no writer: opening it to read would wait
    ASSERT_EQ(mkdir(t.file("dir.c").c_str(), 0700), 0);
    const std::vector<std::string> names{t.file("a.c"), "", t.file("missing.c"), t.file("pipe.c"),
                                         t.file("b.c"), t.file("dir.c")};
    zeb::ReadAhead ahead(names, number_of_text, nullptr, 2);
    const std::vector<bool> read{true, false, false, false, true, false};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ahead.take(i) != nullptr, read[i]);
    }
}

TEST(ReadAhead, AFileWhoseAnalysisFailsIsLeftToTheListing) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 6);
    auto analyse = [](std::string_view text) -> std::unique_ptr<zeb::FileAnalysis> {
        if (text.substr(0, 6) == "file 3") throw std::bad_alloc();
        return number_of_text(text);
    };
    zeb::ReadAhead ahead(names, analyse, nullptr, 2);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ahead.take(i) != nullptr, i != 3) << i;
}

TEST(ReadAhead, NoThreadsReadsNothing) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 3);
    zeb::ReadAhead ahead(names, number_of_text, nullptr, 0);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ahead.take(i), nullptr);
}

TEST(ReadAhead, NoMoreThanTheStretchIsReadAheadOfTheListing) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 60);
    std::atomic<int> analysed{0}, taken{0}, most_ahead{0};
    auto analyse = [&](std::string_view text) {
        int ahead_now = ++analysed - taken.load();
        int seen = most_ahead.load();
        while (ahead_now > seen && !most_ahead.compare_exchange_weak(seen, ahead_now)) {
        }
        return number_of_text(text);
    };
    const size_t stretch = 5;
    zeb::ReadAhead ahead(names, analyse, nullptr, 4, stretch);
    for (size_t i = 0; i < names.size(); ++i) {
        // the threads get time to run as far ahead as they would
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        ASSERT_NE(ahead.take(i), nullptr);
        ++taken;
    }
    // the file being taken counts too
    EXPECT_LE(most_ahead.load(), static_cast<int>(stretch) + 1);
}

// The sequence step's log and the listing's, in one order.
struct Log {
    std::mutex mutex;
    std::vector<std::string> events;
    void add(const std::string& e) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
    }
    size_t at(const std::string& e) {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<size_t>(std::find(events.begin(), events.end(), e) - events.begin());
    }
};

TEST(ReadAhead, TheSequenceStepGoesInFileOrderAndWaitsForTheListingToPassAFileNotReadAhead) {
    TempDir t;
    std::vector<std::string> names = write_files(t, 30);
    names[10] = "";                   // read by the listing itself
    names[20] = t.file("missing.c");  // likewise
    Log log;
    auto sequence = [&](size_t, zeb::FileAnalysis& a) {
        log.add("seq " + std::to_string(dynamic_cast<Numbered&>(a).number));
    };
    zeb::ReadAhead ahead(names, number_of_text, sequence, 4, 8);
    for (size_t i = 0; i < names.size(); ++i) {
        log.add("take " + std::to_string(i));
        std::unique_ptr<zeb::FileReadAhead> f = ahead.take(i);
        ASSERT_EQ(f == nullptr, i == 10 || i == 20) << i;
        // a file the listing reads itself takes it a while
        if (f == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        log.add("listed " + std::to_string(i));
    }
    int last = -1;
    for (const std::string& e : log.events) {
        if (e.rfind("seq ", 0) != 0) continue;
        int n = std::stoi(e.substr(4));
        EXPECT_GT(n, last) << "in file order";
        last = n;
    }
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        if (i == 10 || i == 20) continue;
        const std::string seq = "seq " + std::to_string(i);
        ASSERT_LT(log.at(seq), log.events.size()) << "every file read ahead is sequenced";
        EXPECT_LT(log.at(seq), log.at("listed " + std::to_string(i))) << "before it is listed";
    }
    // what follows a file the listing reads itself waits until it is listed
    EXPECT_GT(log.at("seq 11"), log.at("listed 10"));
    EXPECT_GT(log.at("seq 21"), log.at("listed 20"));
}

TEST(ReadAhead, NoSequenceStepRunsWhileTheListingReadsAFileItTookAgain) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 30);
    Log log;
    auto sequence = [&](size_t, zeb::FileAnalysis& a) {
        log.add("seq " + std::to_string(dynamic_cast<Numbered&>(a).number));
    };
    zeb::ReadAhead ahead(names, number_of_text, sequence, 4, 8);
    for (size_t i = 0; i < names.size(); ++i) {
        std::unique_ptr<zeb::FileReadAhead> f = ahead.take(i);
        if (i == 10 || i == 20) {
            // its text is dropped: the listing reads the file itself, a while
            ahead.read_by_listing(i);
            log.add("reads " + std::to_string(i));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            log.add("listed " + std::to_string(i));
        }
    }
    for (const char* at : {"10", "20"}) {
        SCOPED_TRACE(at);
        const size_t from = log.at(std::string("reads ") + at);
        const size_t to = log.at(std::string("listed ") + at);
        ASSERT_LT(to, log.events.size());
        for (size_t e = from; e < to; ++e)
            EXPECT_NE(log.events[e].rfind("seq ", 0), 0u) << log.events[e] << " ran meanwhile";
    }
    EXPECT_LT(log.at("seq 29"), log.events.size()) << "the steps go on after it";
}

TEST(ReadAhead, WaitingForAFileAThreadHasTheListingReadsTheNextItself) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 12);
    std::atomic<bool> slow_started{false};
    std::mutex mutex;
    std::vector<std::thread::id> analysed_on(names.size());
    auto analyse = [&](std::string_view text) {
        const int n = std::stoi(std::string(text.substr(5)));
        if (n == 1) {
            slow_started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::lock_guard<std::mutex> lock(mutex);
        analysed_on[static_cast<size_t>(n)] = std::this_thread::get_id();
        return std::make_unique<Numbered>(n);
    };
    zeb::ReadAhead ahead(names, analyse, nullptr, 1, 8);
    ASSERT_NE(ahead.take(0), nullptr);
    for (int i = 0; i < 2000 && !slow_started; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(slow_started) << "the thread never took file 1";
    for (size_t i = 1; i < names.size(); ++i) {
        std::unique_ptr<zeb::FileReadAhead> f = ahead.take(i);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_EQ(dynamic_cast<Numbered&>(*f->analysis).number, static_cast<int>(i));
    }
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_NE(analysed_on[1], std::this_thread::get_id()) << "file 1 was the thread's";
    EXPECT_EQ(analysed_on[2], std::this_thread::get_id()) << "the listing read file 2 meanwhile";
}

// Threads that start only once the gate is open, or after two seconds: a
// listing that waits for them then waits that long, and does not hang.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool is_open = false;
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait_for(lock, std::chrono::seconds(2), [this] { return is_open; });
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            is_open = true;
        }
        opened.notify_all();
    }
    zeb::ReadAhead::StartThread starter() {
        return [this](std::function<void()> body) {
            return std::thread([this, body = std::move(body)] {
                wait();
                body();
            });
        };
    }
};

// Every file in order with its analysis, and the steps in file order, each
// before its file is listed (wherever they ran).
void expect_in_order(const std::vector<std::string>& events, size_t files) {
    std::vector<std::string> steps;
    for (const std::string& e : events)
        if (e.rfind("seq ", 0) == 0) steps.push_back(e);
    ASSERT_EQ(steps.size(), files);
    for (size_t i = 0; i < files; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i], "seq " + std::to_string(i)) << "in file order";
        const auto at = [&](const std::string& e) { return std::find(events.begin(), events.end(), e); };
        EXPECT_LT(at(steps[i]), at("listed " + std::to_string(i))) << "before it is listed";
    }
}

// While the threads have not started, the listing reads, analyses and steps
// every file itself instead of waiting for them; once they run they join in.
TEST(ReadAhead, TheListingReadsWhatNoThreadHasClaimedItself) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 20);
    const std::thread::id listing = std::this_thread::get_id();
    std::atomic<int> by_listing{0};
    auto analyse = [&](std::string_view text) {
        if (std::this_thread::get_id() == listing) ++by_listing;
        return number_of_text(text);
    };
    Log log;
    auto sequence = [&](size_t, zeb::FileAnalysis& a) {
        log.add("seq " + std::to_string(dynamic_cast<Numbered&>(a).number));
    };
    Gate gate;
    zeb::ReadAhead ahead(names, analyse, sequence, 2, 4, size_t{16} << 20, gate.starter());
    struct Opener {
        Gate& gate;
        ~Opener() { gate.open(); }  // before the threads are joined
    } opener{gate};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 10) {
            EXPECT_EQ(by_listing.load(), 10) << "the first ten, with no thread running";
            gate.open();
        }
        std::unique_ptr<zeb::FileReadAhead> f = ahead.take(i);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->analysis, nullptr);
        EXPECT_EQ(dynamic_cast<Numbered&>(*f->analysis).number, static_cast<int>(i));
        log.add("listed " + std::to_string(i));
    }
    expect_in_order(log.events, names.size());
}

// A thread that cannot be made leaves its part to the listing: with no
// thread at all every file still comes read ahead, and without the sequence
// thread the listing takes every step.
TEST(ReadAhead, AThreadThatCannotBeMadeLeavesItsPartToTheListing) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 12);
    for (const int made : {0, 3}) {  // of three workers and the sequence thread
        SCOPED_TRACE(std::to_string(made) + " threads made");
        const std::thread::id listing = std::this_thread::get_id();
        std::atomic<int> steps_elsewhere{0};
        Log log;
        auto sequence = [&](size_t, zeb::FileAnalysis& a) {
            if (std::this_thread::get_id() != listing) ++steps_elsewhere;
            log.add("seq " + std::to_string(dynamic_cast<Numbered&>(a).number));
        };
        int calls = 0;
        auto start = [&](std::function<void()> body) {
            if (calls++ >= made) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::thread(std::move(body));
        };
        zeb::ReadAhead ahead(names, number_of_text, sequence, 3, 32, size_t{16} << 20, start);
        for (size_t i = 0; i < names.size(); ++i) {
            std::unique_ptr<zeb::FileReadAhead> f = ahead.take(i);
            ASSERT_NE(f, nullptr) << i;
            EXPECT_EQ(dynamic_cast<Numbered&>(*f->analysis).number, static_cast<int>(i));
            log.add("listed " + std::to_string(i));
        }
        EXPECT_EQ(steps_elsewhere.load(), 0);
        expect_in_order(log.events, names.size());
    }
}

// No thread begins before the last one is made: a thread at work changes
// the address space while the next is being made, which can hold up the
// maker. The maker here takes 20 ms a thread, ample time for a thread let
// go at once to read and analyse a file; every analysis done on a thread
// must see all four made.
TEST(ReadAhead, NoThreadBeginsBeforeAllAreMade) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 12);
    const std::thread::id listing = std::this_thread::get_id();
    std::atomic<int> made{0};
    std::mutex seen_lock;
    std::vector<int> made_when_analysed;  // on the threads
    auto analyse = [&](std::string_view text) {
        if (std::this_thread::get_id() != listing) {
            std::lock_guard<std::mutex> hold(seen_lock);
            made_when_analysed.push_back(made.load());
        }
        return number_of_text(text);
    };
    auto start = [&](std::function<void()> body) {
        std::thread thread(std::move(body));
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return thread;
    };
    zeb::ReadAhead ahead(names, analyse, [](size_t, zeb::FileAnalysis&) {}, 3, 32, size_t{16} << 20, start);
    ASSERT_EQ(made.load(), 4);  // three workers and the sequence thread
    // a thread gets to a file before the listing takes them all itself
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(seen_lock);
            if (!made_when_analysed.empty()) break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), until) << "no file was analysed on a thread";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t i = 0; i < names.size(); ++i) ASSERT_NE(ahead.take(i), nullptr) << i;
    std::lock_guard<std::mutex> hold(seen_lock);
    for (int m : made_when_analysed) EXPECT_EQ(m, 4);
}

TEST(ReadAhead, AFailedSequenceStepLeavesThatFileAndAllAfterItToTheListing) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 12);
    auto sequence = [](size_t, zeb::FileAnalysis& a) {
        if (dynamic_cast<Numbered&>(a).number == 5) throw std::bad_alloc();
    };
    zeb::ReadAhead ahead(names, number_of_text, sequence, 3);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ahead.take(i) != nullptr, i < 5) << i;
}

TEST(ReadAhead, LeftEarlyItStopsItsThreads) {
    TempDir t;
    const std::vector<std::string> names = write_files(t, 50);
    auto sequence = [](size_t, zeb::FileAnalysis&) {};
    {
        zeb::ReadAhead ahead(names, number_of_text, sequence, 4, 3);
        ASSERT_NE(ahead.take(0), nullptr);
        ASSERT_NE(ahead.take(1), nullptr);
    }  // destroyed with files ahead and threads waiting for room: it returns
}

}  // namespace
