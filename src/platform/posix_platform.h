// The platform on POSIX systems.
#pragma once

#include "platform/platform.h"

namespace zeb {

class PosixPlatform : public Platform {
public:
    std::optional<uint64_t> free_space(const std::string& directory) override;
    std::optional<uint64_t> regular_file_size(const std::string& name) override;
    std::vector<FoundFile> find_files(const std::string& pattern) override;
    bool is_directory(const std::string& path) override;
    DirectoryWalk files_under(const std::string& directory,
                              bool (*wanted)(std::string_view name)) override;
    bool is_terminal(int fd) override;
    int read_key() override;
    void clear_screen(int stderr_fd) override;
    std::string timestamp() override;
    bool time_setting_valid() override;
    void attach_break() override;
    int create_spool(std::string& name_template, int suffix_len) override;
    void remove_spool(const std::string& name) override;
    int create_temporary_output(std::string& name_template) override;
    void forget_temporary_output(const std::string& name) override;
    size_t largest_heap_block() override;
};

// Puts /dev/null on any of descriptors 0, 1 and 2 that the process was
// started without, so that no file opened later takes their place: the spool
// would otherwise receive the messages, or the document itself. Standard
// output gets a descriptor that refuses writes, so that its absence is still
// reported as a write error.
void reserve_standard_descriptors();


// From here on, a std::terminate for want of memory (a bad_alloc nobody
// catches, or an exception that could not even be allocated) reports
// "\nMemory Allocation Error\n", removes the spool and exits with status 1.
// Any other std::terminate still aborts.
void install_memory_failure_exit();

// The run's time: SOURCE_DATE_EPOCH in UTC when it holds a number of seconds,
// else the local time now; in the fixed 24-character form.
std::string format_timestamp(const char* source_date_epoch, long long now);

}  // namespace zeb
