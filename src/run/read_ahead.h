// Reading ahead: the named files are read whole, and analysed by the reader
// where it can do that apart from the run, on threads of their own while the
// listing prints the files before them. What the reader must do in file
// order with the run's own tables (its sequence step) is done file by file
// on one more thread, or by the listing when it waits for that very step,
// and never while the listing reads a file itself. The listing takes the
// files in order; each one waits in memory only a bounded stretch ahead of
// it. A file that no thread has claimed when the listing comes to it (the
// first one always), the listing reads and analyses itself: it does not
// wait for a thread to start. While it waits for a file that a thread is
// reading, it reads the next one that no thread has claimed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/reader.h"
#include "platform/quiet_thread.h"

namespace zeb {

class ReadAhead {
public:
    using Analyse = std::function<std::unique_ptr<FileAnalysis>(std::string_view text)>;
    using Sequence = std::function<void(size_t index, FileAnalysis& analysis)>;
    // What makes a thread (or throws when it cannot): tests give it threads
    // that start late.
    using StartThread = std::function<std::thread(std::function<void()> body)>;
    // What the listing prepares of a file's text once it is read, before it
    // is analysed (none: nothing).
    using Prepare = std::function<void(FileReadAhead& file)>;
    // How far ahead of the listing files are read, unless a caller says.
    static constexpr size_t default_files_ahead = 256;
    static constexpr size_t default_bytes_ahead = size_t{64} << 20;
    // names[i] is read ahead unless it is empty; nothing is read with no
    // threads. sequence may be empty.
    ReadAhead(std::vector<std::string> names, Analyse analyse, Sequence sequence, unsigned threads,
              size_t files_ahead = default_files_ahead, size_t bytes_ahead = default_bytes_ahead,
              StartThread start_thread = start_quiet_thread, Prepare prepare = nullptr);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // File i, waiting for it; none when it is not a regular file that could be
    // read to its end (or was not to be read ahead): the listing then reads
    // it the usual way and meets whatever stopped this. Each i is taken once,
    // in order from 0, none left out; taking i tells that the files before
    // it are done.
    std::unique_ptr<FileReadAhead> take(size_t i);
    // A file the listing is done with: its buffers serve a file still to
    // be read (making a buffer costs its pages each time, and freeing a
    // large one a change of the address space that every processor hears of).
    void give_back(std::unique_ptr<FileReadAhead> file);
    // The listing reads file i itself after all, with the run's tables,
    // though it took a text for it: no sequence step runs until it has
    // passed that file.
    void read_by_listing(size_t i);

private:
    struct Slot {
        bool done = false;   // read (or found not to be) and analysed
        bool ready = false;  // done, and through the sequence step or past it
        size_t bytes = 0;
        std::unique_ptr<FileReadAhead> file;
    };
    void complete(size_t i, std::unique_ptr<FileReadAhead> file);
    void work();
    void sequence_all();
    bool may_step() const;
    template <typename Done>
    bool spin_until(std::unique_lock<std::mutex>& lock, Done done);
    void wait_until_made() const;
    void step(std::unique_lock<std::mutex>& lock, bool by_listing);
    bool may_claim() const;
    void stop_and_join();
    std::unique_ptr<FileReadAhead> read_one(const std::string& name);
    std::unique_ptr<FileReadAhead> spare_file();

    const std::vector<std::string> names_;
    const Analyse analyse_;
    const Sequence sequence_;
    const Prepare prepare_;
    const size_t files_ahead_;
    const size_t bytes_ahead_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable analysed_;  // a slot is done
    std::condition_variable ready_;     // a slot is ready
    std::condition_variable room_;      // the listing moved on, or the end
    size_t next_ = 0;        // the next file to claim
    size_t taken_ = 0;       // the file the listing is at, or the next once taken
    size_t listed_ = 0;      // the files before it are listed to their end
    size_t bytes_held_ = 0;  // the bytes of files done and not yet taken
    unsigned idle_ = 0;      // threads waiting for room
    bool sequencing_ = false;  // there is a sequence step
    size_t sequenced_ = 0;     // the next file for the step; those before are ready
    bool stepping_ = false;    // a step runs
    bool hold_ = false;        // the next step waits for the listing to pass held_at_
    size_t held_at_ = 0;
    bool sequence_failed_ = false;  // it failed: later files are not read ahead
    bool disabled_ = false;    // no threads: nothing is read ahead
    bool stop_ = false;
    std::vector<std::thread> threads_;
    // files given back, for their buffers; one lock of their own
    std::mutex spare_mutex_;
    std::vector<std::unique_ptr<FileReadAhead>> spare_;
    std::atomic<unsigned> changes_{0};  // counts slots done and ready, for a wait that spins
    std::atomic<bool> made_{false};     // every thread is made: they may begin
    bool spins_ = false;  // waits spin first: there are processors to spare
};

// Threads worth reading ahead with on this machine for `files` files: none
// when there is one processor.
unsigned read_ahead_threads(size_t files);

}  // namespace zeb
