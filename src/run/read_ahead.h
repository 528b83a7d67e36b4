// Reading ahead: the named files are read whole, and analysed by the reader
// where it can do that apart from the run, on threads of their own while the
// listing prints the files before them. The listing takes them in order;
// each one waits in memory only a bounded stretch ahead of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/reader.h"
#include "platform/file_io.h"

namespace zeb {

class ReadAhead {
public:
    using Analyse = std::function<std::unique_ptr<FileAnalysis>(std::string_view text)>;
    // names[i] is read ahead unless it is empty; nothing is read with no
    // threads.
    ReadAhead(std::vector<std::string> names, Analyse analyse, unsigned threads,
              size_t files_ahead = 32, size_t bytes_ahead = size_t{16} << 20);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // File i, waiting for it; none when it is not a regular file that could be
    // read to its end (or was not to be read ahead): the listing then reads
    // it the usual way and meets whatever stopped this. Each i is taken once,
    // in increasing order.
    std::unique_ptr<FileReadAhead> take(size_t i);

private:
    struct Slot {
        bool done = false;
        size_t bytes = 0;
        std::unique_ptr<FileReadAhead> file;
    };
    void work();
    bool may_claim() const;
    std::unique_ptr<FileReadAhead> read_one(const std::string& name) const;

    const std::vector<std::string> names_;
    const Analyse analyse_;
    const size_t files_ahead_;
    const size_t bytes_ahead_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable done_;   // a slot is done
    std::condition_variable room_;   // the listing moved on, or the end
    size_t next_ = 0;       // the next file to claim
    size_t taken_ = 0;      // the file the listing is at
    size_t bytes_held_ = 0;  // the bytes of files done and not yet taken
    unsigned idle_ = 0;      // threads waiting for room
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Threads worth reading ahead with on this machine for `files` files: none
// when there is one processor.
unsigned read_ahead_threads(size_t files);

}  // namespace zeb
