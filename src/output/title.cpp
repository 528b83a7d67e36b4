/*
 * Tries the candidates for a title in turn and takes the first usable one; with no header text,
 * named input or files the title is empty.
 */
#include "output/title.h"

#include <string_view>

#include "model/settings.h"
#include "model/view.h"
#include "platform/system.h"

namespace zeb {

std::string document_title(const ModelView& view) {
    const Settings& s = view.settings;
    if (s.header_line_count != 0) {
        std::string_view first = std::string_view(s.header_text).substr(0, s.header_text.find('\n'));
        const size_t begin = first.find_first_not_of(" \t\r");
        if (begin != std::string_view::npos) {
            // The last non-blank must exist, as begin has found one. For "  My code " begin is 2
            // and the last is 8, which leaves 7 characters.
            first = first.substr(begin, first.find_last_not_of(" \t\r") + 1 - begin);
            return std::string(first);
        }
    }
    const std::string& named = view.files().first_named;
    if (named == "." || named == "./") {
        const std::string here = current_directory_name();
        if (!here.empty()) return here;
    }
    if (!named.empty()) return named;
    const auto& files = view.files().entries;
    return files.empty() ? std::string() : display_name(files[0]);
}

}  // namespace zeb
