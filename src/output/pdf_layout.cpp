/*
 * Settles the sheet and the type size by plain calculation, with no state kept between calls.
 * system_paper gathers the environment and file values, choose_paper ranks them against the
 * option, and paper_named turns the winning name into dimensions, which fit_font_size then divides
 * among columns and rows.
 */
#include "output/pdf_layout.h"

#include <algorithm>

#include "platform/system.h"

namespace zeb {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The first word of the first line that is not a comment.
std::string first_word(std::string_view text) {
    const std::string_view blanks = " \t\r";
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        size_t from = line.find_first_not_of(blanks);
        if (from != std::string_view::npos && line[from] != '#') {
            line.remove_prefix(from);
            return std::string(line.substr(0, line.find_first_of(blanks)));
        }
        // Without this, end + 1 would wrap to 0 on a last line lacking a newline and the loop
        // would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return std::string();
}

}  // namespace

std::optional<Paper> paper_named(std::string_view name) {
    std::string n = lower(name);
    if (n == "a4") return Paper{"a4", 841.89, 595.28};
    if (n == "letter") return Paper{"letter", 792.0, 612.0};
    return std::nullopt;
}

std::optional<Paper> choose_paper(const std::string& option, const char* papersize_env,
                                  const std::optional<std::string>& papersize_file) {
    if (!option.empty()) return paper_named(option);
    std::string system;
    // An empty variable counts as unset. An unknown one still hides the file: "legal" here gives
    // A4 even if the file says letter.
    if (papersize_env != nullptr && *papersize_env != '\0') system = papersize_env;
    else if (papersize_file) system = first_word(*papersize_file);
    if (auto paper = paper_named(system)) return paper;
    return paper_named("a4");
}

std::optional<Paper> system_paper(const std::string& option) {
    return choose_paper(option, environment("PAPERSIZE"), read_small_file("/etc/papersize"));
}

// On A4 with 132 columns, 60 rows and advance 0.6, the width allows 785.89 / 79.2 = 9.92 and the
// height 539.28 / 66 = 8.17, so 8.17 is returned. A zero count sets no bound.
double fit_font_size(const Paper& paper, int columns, int rows, double advance) {
    double width = paper.width - 2 * page_margin;
    double height = paper.height - 2 * page_margin;
    double size = largest_font_size;
    if (columns > 0) size = std::min(size, width / (columns * advance));
    if (rows > 0) size = std::min(size, height / (rows * line_spacing));
    return size;
}

}  // namespace zeb
