// A developer's view of what the modern reader finds in C files: one line
// per definition and per call, as tab-separated values, for bench/realworld.
//
//   zeb_c_facts FILE...
//     D <tab> file <tab> line <tab> name <tab> static|extern
//     C <tab> file <tab> line <tab> caller <tab> callee <tab> call|use
//   zeb_c_facts --count FILE...
//     only the totals, and the time the analysis took (not the reading)
// Without FILEs the names are read from standard input, one a line.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/modern_analysis.h"

namespace {

// The 1-based line of each offset, for offsets given in ascending order.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    size_t line_of(size_t offset) {
        if (offset < pos_) {
            pos_ = 0;
            line_ = 1;
        }
        line_ += static_cast<size_t>(std::count(text_.begin() + static_cast<long>(pos_),
                                                text_.begin() + static_cast<long>(offset), '\n'));
        pos_ = offset;
        return line_;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    size_t line_ = 1;
};

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    std::string text;
    const bool count_only = argc > 1 && std::strcmp(argv[1], "--count") == 0;
    size_t files = 0, bytes = 0, definitions = 0, calls = 0;
    std::chrono::steady_clock::duration spent{};
    std::vector<std::string> names(argv + (count_only ? 2 : 1), argv + argc);
    if (names.empty()) {
        for (std::string name; std::getline(std::cin, name);) names.push_back(name);
    }
    for (const std::string& name : names) {
        const char* path = name.c_str();
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zeb_c_facts: cannot read %s\n", path);
            status = 1;
            continue;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
        const auto start = std::chrono::steady_clock::now();
        const zeb::CAnalysis found = zeb::analyse_c(text);
        spent += std::chrono::steady_clock::now() - start;
        ++files;
        bytes += text.size();
        definitions += found.definitions.size();
        calls += found.calls.size();
        if (count_only) continue;
        LineCounter lines(text);
        for (const zeb::FoundDefinition& d : found.definitions) {
            std::printf("D\t%s\t%zu\t%s\t%s\n", path, lines.line_of(d.offset), d.name.c_str(),
                        d.is_static ? "static" : "extern");
        }
        for (const zeb::FoundCall& c : found.calls) {
            std::printf("C\t%s\t%zu\t%s\t%.*s\t%s\n", path, lines.line_of(c.offset),
                        found.definitions[c.definition].name.c_str(),
                        static_cast<int>(c.callee.size()), c.callee.data(),
                        c.is_call ? "call" : "use");
        }
    }
    if (count_only) {
        std::printf("%zu files, %zu bytes, %zu definitions, %zu calls and uses, %.3f s\n", files,
                    bytes, definitions, calls, std::chrono::duration<double>(spent).count());
    }
    return status;
}
