/*
 * Picks an input's shown name by reference, valid while the entry lives.
 */
#include "model/files.h"

namespace zeb {

const std::string& display_name(const FileEntry& entry) {
    static const std::string standard_input = "Standard Input";
    return entry.is_stdin ? standard_input : entry.name;
}

}  // namespace zeb
