// A platform for in-process tests: injected free space, keys and clock; files
// and the spool are real, in whatever directory the test runs.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "input/gathering.h"
#include "run/run_context.h"

namespace zebtest {

class FakePlatform : public zeb::PosixPlatform {
public:
    uint64_t free = 1ull << 40;
    std::deque<int> keys;  // read_key pops from the front; -1 when empty
    std::string now = "Thu Jan 01 00:00:00 1970";
    size_t heap_block = 1 << 20;
    int clears = 0;
    int breaks_attached = 0;

    std::string free_space_asked;  // the directory of the last free_space
    std::optional<uint64_t> free_space(const std::string& directory) override {
        free_space_asked = directory;
        return free;
    }
    int read_key() override {
        if (keys.empty()) return -1;
        int k = keys.front();
        keys.pop_front();
        return k;
    }
    void clear_screen(int) override { ++clears; }
    std::string timestamp() override { return now; }
    void attach_break() override { ++breaks_attached; }
    size_t largest_heap_block() override { return heap_block; }
};

// A run context whose three standard streams are temporary files, in a fresh
// temporary current directory (restored on destruction).
class InProcessRun {
public:
    InProcessRun();
    ~InProcessRun();
    InProcessRun(const InProcessRun&) = delete;
    InProcessRun& operator=(const InProcessRun&) = delete;

    FakePlatform platform;
    zeb::RunContext ctx{platform};

    // Runs with argv[0] = "zeb" and the given words; returns the status.
    int run(const std::vector<std::string>& words);
    std::string out();
    std::string err();
    void set_stdin(const std::string& data);
    void write_file(const std::string& name, const std::string& content);
    std::vector<std::string> files_in_dir() const;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string old_cwd_;
    int out_fd_ = -1, err_fd_ = -1, in_fd_ = -1;
};

// Writes everything the listing code sends to `out` into a string.
std::string read_fd_contents(int fd);

// A temporary file, already unlinked, open for reading and writing.
int temp_fd();
// What `write` writes through a writer, read back.
std::string written_by(const std::function<void(zeb::FdWriter&)>& write);

// Defines a function of the given file in the name tree, as the table of
// contents does; returns its id.
int define_function(zeb::RunContext& ctx, const std::string& name, int file,
                    bool is_static = false);

// What the gathering of the file list works with, in the run.
zeb::Gathering gathering(zeb::RunContext& ctx);
// The index of the run's finished function tree (the tree completed first).
zeb::FunctionIndex finished_index(zeb::RunContext& ctx);
// The linking of the run's calls, as the driver links them.
void link_calls(zeb::RunContext& ctx);
// The linking and the maps as the driver makes them after the table.
void run_cross_reference(zeb::RunContext& ctx);
// The four maps of the run's linked model, written to the document's `out`.
void print_maps(zeb::RunContext& ctx);
// The entry of the header in the findings' definition_text, at the listing's
// file and line, on the document's page.
void add_toc_entry(zeb::RunContext& ctx);

// The values of a relation list, in its order.
std::vector<int> relation_values(const zeb::XrefNode* list);

}  // namespace zebtest
