// A developer's view of what the modern reader finds in C files: one line
// per definition and per call, as tab-separated values, for bench/realworld.
//
//   zeb_c_facts FILE...
//     D <tab> file <tab> line <tab> name <tab> static|extern
//     C <tab> file <tab> line <tab> caller <tab> callee <tab> call|use
#include <algorithm>
#include <cstdio>
#include <fstream>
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
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zeb_c_facts: cannot read %s\n", argv[i]);
            status = 1;
            continue;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
        const zeb::CAnalysis found = zeb::analyse_c(text);
        LineCounter lines(text);
        for (const zeb::FoundDefinition& d : found.definitions) {
            std::printf("D\t%s\t%zu\t%s\t%s\n", argv[i], lines.line_of(d.offset), d.name.c_str(),
                        d.is_static ? "static" : "extern");
        }
        for (const zeb::FoundCall& c : found.calls) {
            std::printf("C\t%s\t%zu\t%s\t%.*s\t%s\n", argv[i], lines.line_of(c.offset),
                        found.definitions[c.definition].name.c_str(),
                        static_cast<int>(c.callee.size()), c.callee.data(),
                        c.is_call ? "call" : "use");
        }
    }
    return status;
}
