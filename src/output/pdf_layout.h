// The sheet and the type: which paper, and the one font size that fits the
// widest line and the longest page of the document on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zeb {

struct Paper {
    std::string name;
    double width = 0;   // points, landscape
    double height = 0;
};

// The paper of a name as --paper, PAPERSIZE and /etc/papersize give it
// ("a4", "letter", case ignored); none for any other name.
std::optional<Paper> paper_named(std::string_view name);

// --paper when given, else PAPERSIZE, else the first word of
// /etc/papersize (the contents, lines starting with '#' ignored), else A4.
// An unknown system name falls back to A4; an unknown --paper gives none.
std::optional<Paper> choose_paper(const std::string& option, const char* papersize_env,
                                  const std::optional<std::string>& papersize_file);

// The system's choice: the environment and /etc/papersize.
std::optional<Paper> system_paper(const std::string& option);

constexpr double page_margin = 28.0;   // points on every side (about 1 cm)
constexpr double line_spacing = 1.1;   // a line's height, in font sizes
constexpr double largest_font_size = 12.0;

// The largest size, in points, at which `columns` characters of `advance`
// (the width of one, in font sizes) and `rows` lines fit inside the
// margins of the paper; never above largest_font_size.
double fit_font_size(const Paper& paper, int columns, int rows, double advance);

}  // namespace zeb
