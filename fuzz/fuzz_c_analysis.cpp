// Arbitrary bytes through the modern reader's lexer and file analysis. Any
// input must end without a crash, a hang or a broken invariant: tokens in
// order inside their line, definitions and calls inside the text and in the
// order of the text (as the reader takes them, line by line), each call
// charged to a definition that exists and begins before it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "analysis/c_lexer.h"
#include "analysis/modern_analysis.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void lex_lines(std::string_view text) {
    zeb::LexState state;
    std::vector<zeb::CToken> tokens;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        tokens.clear();
        zeb::lex_line(line, state, tokens);
        size_t last = 0;
        for (const zeb::CToken& t : tokens) {
            check(t.begin >= last && t.begin < t.end && t.end <= line.size());
            last = t.end;
        }
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lex_lines(text);
    const zeb::CAnalysis found = zeb::analyse_c(text);
    size_t last = 0;
    for (const zeb::FoundDefinition& d : found.definitions) {
        check(d.offset < text.size() && d.offset >= last);
        last = d.offset;
        check(d.name_offset + d.name.size() <= d.text.size());
        check(d.text.compare(d.name_offset, d.name.size(), d.name) == 0);
        const std::string short_text = zeb::shorten_definition_text(d, 40);
        check(short_text.find(d.name) != std::string::npos);
    }
    last = 0;
    for (const zeb::FoundCall& c : found.calls) {
        check(c.definition < found.definitions.size());
        check(c.offset >= last && found.definitions[c.definition].offset <= c.offset);
        last = c.offset;
        check(c.callee.data() >= text.data() &&
              c.callee.data() + c.callee.size() <= text.data() + text.size());
        check(c.offset == static_cast<size_t>(c.callee.data() - text.data()));
    }
    return 0;
}
