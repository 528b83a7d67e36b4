// The small interface to the system that the rest of the program uses for
// everything a test may want to replace: free space, file look-ups, the
// directory search, the console, the break signal and the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct FoundFile {
    std::string name;
    uint64_t size = 0;
};

// What a directory walk met and did not take.
struct SkippedEntry {
    enum class Kind {
        unreadable_directory,  // could not be opened or read (error says why)
        fifo,
        socket,
        device,
        broken_link,  // a symlink to nothing
        link_loop,    // a symlink that leads back to itself
    };
    Kind kind;
    std::string path;
    int error = 0;  // the errno of an unreadable directory
};

struct DirectoryWalk {
    std::vector<FoundFile> found;
    // the directories it could not read, and the entries it was asked for
    // by name that are no regular file: in the order met
    std::vector<SkippedEntry> skipped;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Bytes available to the user on the file system that holds directory;
    // none when it cannot be told (the directory is gone, for one).
    virtual std::optional<uint64_t> free_space(const std::string& directory) = 0;
    // Size of a regular file (symlinks followed); none for anything else.
    virtual std::optional<uint64_t> regular_file_size(const std::string& name) = 0;
    // The regular files matching a wildcard pattern, sorted by name.
    virtual std::vector<FoundFile> find_files(const std::string& pattern) = 0;
    // Whether the path names a directory (symlinks followed).
    virtual bool is_directory(const std::string& path) = 0;
    // The regular files under a directory, at any depth, with their paths
    // (directory/sub/name): symlinked directories are not entered, and
    // directories whose names begin with "." are skipped. In no set order.
    // `wanted` says by its name alone whether a file is to be found; only
    // those are looked at further, and those that are no regular file are
    // told among the skipped, with every directory that could not be read.
    virtual DirectoryWalk files_under(const std::string& directory,
                                      bool (*wanted)(std::string_view name)) = 0;
    // Whether the descriptor is a terminal.
    virtual bool is_terminal(int fd) = 0;
    // One key from the console, echoed; -1 when no key can be read.
    virtual int read_key() = 0;
    // Blanks the console the error stream shows on, leaving the cursor.
    virtual void clear_screen(int stderr_fd) = 0;
    // The time of the run, 24 characters: "Tue Jan 01 00:00:00 1970".
    virtual std::string timestamp() = 0;
    // False when the setting that pins the time of the run is malformed.
    virtual bool time_setting_valid() = 0;
    // Routes the break signals to the break routine (message, spool removal,
    // exit) for the rest of the process; ignores SIGPIPE.
    virtual void attach_break() = 0;
    // Creates a fresh spool file from a template ending in "XXXXXX" plus a
    // suffix of suffix_len characters; fills in the name, returns the fd or -1.
    // The break routine removes it from then on.
    virtual int create_spool(std::string& name_template, int suffix_len) = 0;
    // Removes the spool file and tells the break routine it is gone.
    virtual void remove_spool(const std::string& name) = 0;
    // An output file written under a temporary name beside its own, to be
    // renamed into place when it is whole: made from a template ending in
    // "XXXXXX" (the name filled in; the fd, or -1 with errno set), and
    // removed by the break routine until forget_temporary_output of its
    // name. Up to max_temporary_outputs at once.
    static constexpr int max_temporary_outputs = 8;
    virtual int create_temporary_output(std::string& name_template) = 0;
    virtual void forget_temporary_output(const std::string& name) = 0;
    // The largest block the heap will still give, as far as it matters here.
    virtual size_t largest_heap_block() = 0;
};

}  // namespace zeb
