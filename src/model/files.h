// The inputs of a run, in the order named: an entry's position is its
// module number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zeb {

// One input: a file name, or standard input (known by the flag, never by text).
struct FileEntry {
    bool is_stdin = false;
    std::string name;
    // What the listing found, for the outputs besides the text.
    bool listed = false;
    uint64_t bytes = 0;
    int lines = 0;       // physical lines
    int first_page = 0;  // the page number of its first listing page
    int section = 0;     // its section number with -q, else 0
};

struct FileList {
    std::vector<FileEntry> entries;
    // A directory stood among the inputs: an empty list then means it held
    // no sources, not that standard input is to be read.
    bool directory_named = false;
    // A named input could not be listed (or not to its end): the run still
    // writes the whole document, then ends with status 1.
    bool input_failed = false;
    // The first input as it was named: a file, or a directory that stood
    // for the files under it.
    std::string first_named;
    // The other files the run reads: its response and header files.
    std::vector<std::string> also_read;
    int file_count() const { return static_cast<int>(entries.size()); }
};

// The name the document gives an input: "Standard Input" for standard input.
const std::string& display_name(const FileEntry& entry);

}  // namespace zeb
