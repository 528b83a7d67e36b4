// Directories and files replaced whole: what the site writer (--html) asks
// of the system. Each call answers with the system's error number (0: done),
// so that a message can say why.
#pragma once

#include <string>
#include <vector>

namespace zeb {

enum class PathKind { missing, directory, other };
// What stands under the name: a symbolic link followed, or (own_entry)
// taken as it is, so that a link is `other`.
PathKind path_kind(const std::string& name, bool own_entry = false);

// Makes one directory (its parent must exist); 0, or the error.
int make_directory(const std::string& name);

// The names in a directory but "." and "..", sorted by their bytes; the
// error when it cannot be read.
int directory_names(const std::string& name, std::vector<std::string>& names);

// A new file beside `final_name`, no other file's name, open for writing,
// with the mode a new file would have; its name in `temporary`. -1, with
// errno, when none can be made.
int create_beside(const std::string& final_name, std::string& temporary);

// Closes a file written to; 0, or the error (some file systems report a
// failed write only there).
int close_written(int fd);

}  // namespace zeb
