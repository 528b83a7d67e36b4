#include "output/pdf_layout.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zeb {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The first word of the first line that is not a comment.
std::string first_word(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (words >> word && word[0] != '#') return word;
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
    if (papersize_env != nullptr && *papersize_env != '\0') system = papersize_env;
    else if (papersize_file) system = first_word(*papersize_file);
    if (auto paper = paper_named(system)) return paper;
    return paper_named("a4");
}

std::optional<Paper> system_paper(const std::string& option) {
    std::optional<std::string> file;
    std::ifstream in("/etc/papersize");
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        file = text.str();
    }
    return choose_paper(option, std::getenv("PAPERSIZE"), file);
}

double fit_font_size(const Paper& paper, int columns, int rows, double advance) {
    double width = paper.width - 2 * page_margin;
    double height = paper.height - 2 * page_margin;
    double size = largest_font_size;
    if (columns > 0) size = std::min(size, width / (columns * advance));
    if (rows > 0) size = std::min(size, height / (rows * line_spacing));
    return size;
}

}  // namespace zeb
