// Shared pieces of the fuzz targets: a quiet platform, a private working
// directory that every run happens in, and the checks that hold after any run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "run/run_context.h"

namespace zebfuzz {

// The real file system, but no signal handlers (libFuzzer keeps its own), no
// screen clearing, a fixed clock, plenty of free space and no console key.
class QuietPlatform : public zeb::PosixPlatform {
public:
    uint64_t free = 1ull << 40;
    size_t heap_block = 1 << 20;

    std::optional<uint64_t> free_space(const std::string&) override { return free; }
    int read_key() override { return -1; }
    void clear_screen(int) override {}
    std::string timestamp() override { return "Thu Jan 01 00:00:00 1970"; }
    void attach_break() override {}
    size_t largest_heap_block() override { return heap_block; }
};

// The word with every byte outside printable ASCII, and the backslash, as
// \xNN: for the reports of a finding.
std::string printable(const std::string& word);

// A private temporary directory that becomes the current directory for the
// whole process, and descriptors for the standard streams of a run. The
// streams go to /dev/null unless ZEB_FUZZ_SHOW is set in the environment
// (then to this process's own standard output and error, for reproducing).
class Workspace {
public:
    static Workspace& get();

    const std::string& dir() const { return dir_; }
    int out_fd() const { return out_fd_; }
    int err_fd() const { return err_fd_; }
    int null_in_fd() const { return null_in_fd_; }
    // A memory file that captures a run's error stream: emptied by
    // begin_capture, read back by captured() (and echoed to this process's
    // standard error when ZEB_FUZZ_SHOW is set).
    int capture_fd() const { return capture_fd_; }
    void begin_capture();
    // Gives a run its standard streams: input from in_fd (or /dev/null when
    // it is -1), output to out_fd(), errors to the capture, which begins.
    void attach(zeb::RunContext& ctx, int in_fd = -1);
    std::string captured();
    // The descriptors open when the current run began (begin_capture), sorted.
    const std::vector<int>& descriptors_at_start() const { return descriptors_at_start_; }
    // What captured() last returned; a finding shows its end.
    const std::string& last_captured() const { return last_captured_; }

    // Writes a file (relative to the directory), replacing what was there.
    void write_file(const std::string& name, const uint8_t* data, size_t size);
    void write_file(const std::string& name, const std::string& text) {
        write_file(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    void remove_file(const std::string& name);
    // The names in the directory, sorted.
    std::vector<std::string> names() const;

    // The fixed files a target relies on: name to content. check_after_run
    // verifies they are still there, unchanged, and that nothing else is.
    std::map<std::string, std::string> fixed_files;
    void install_fixed_files();

private:
    Workspace();
    std::string dir_;
    int out_fd_ = -1;
    int err_fd_ = -1;
    int null_in_fd_ = -1;
    int capture_fd_ = -1;
    bool show_ = false;
    std::string last_captured_;
    std::vector<int> descriptors_at_start_;
};

// Aborts (a finding) when the status is not one a run can end with, when the
// run left a descriptor open or a spool file behind, or when the directory
// holds anything but the fixed files and this run's own input files, each
// with its content.
void check_after_run(const char* target, int status, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& run_files = {});

[[noreturn]] void finding(const char* target, const std::string& what,
                          const std::vector<std::string>& args);

}  // namespace zebfuzz
