// The system services that are neither files to list nor the seam a test
// replaces (platform.h): the temporary directory, private files, loading a
// module, the environment and the clock of the run's outputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zeb {

// The directory of temporary files: $TMPDIR, or /tmp when it is unset or empty.
std::string temporary_directory();
// A file no other process can see, in the temporary directory, gone when it
// is closed; -1 when none can be made.
int private_temporary_file();
// The mode a file made with open(2) would have: 0666 less the umask.
unsigned new_file_mode();
// Gives an open file that mode; false when that is refused.
bool set_file_mode(int fd, unsigned mode);
// The size of what the descriptor holds; none when it cannot be told.
std::optional<uint64_t> descriptor_size(int fd);
// Writes the file's data to its disk and closes it; false when either fails.
bool sync_and_close(int fd);
// Puts `from` in the place of `to` in one step; false when that is refused.
bool rename_file(const std::string& from, const std::string& to);
void remove_file(const std::string& name);

// The directory of the running program, with a trailing '/'; empty when
// it cannot be told.
std::string program_directory();
// A shared module, loaded with all its symbols bound; none when it cannot be.
void* load_module(const std::string& path);
void* module_symbol(void* module, const char* name);
// The loader's words for the last module that could not be loaded.
std::string module_error();
// Whether those words say that the module could not be loaded for want of
// memory (its segments could not be mapped under a limit of memory).
bool module_failed_for_memory(const std::string& error);
// Whether `bytes` more of address space can be had now (and given back at
// once): what a part that cannot survive a failed allocation is to have.
bool address_space_to_spare(size_t bytes);

// The system's words for an errno value ("No such file or directory").
std::string system_reason(int error);
// The errno of the last system call that failed.
int last_error();

// The last part of the current directory's path ("" at the root, or when
// it cannot be told).
std::string current_directory_name();

// An environment variable; none when it is unset.
const char* environment(const char* name);

// Seconds from some fixed moment, on a clock that never goes back.
double monotonic_seconds();
// A small text file whole (at most 64 KiB); none when it cannot be read.
std::optional<std::string> read_small_file(const char* name);

// SOURCE_DATE_EPOCH as it may be given: unset, empty, or a decimal number of
// seconds from 0 to 253402300799 (the end of the year 9999), no sign, no blanks.
bool valid_source_date_epoch(const char* text);
// The time the run's outputs carry, "YYYY-MM-DDThh:mm:ssZ" in UTC:
// SOURCE_DATE_EPOCH when it is set, else now.
std::string output_date();

}  // namespace zeb
