#include "output/dot_output.h"

#include <cstdint>
#include <charconv>
#include <string>
#include <vector>

#include "model/hash_table.h"
#include "model/view.h"
#include "output/utf8_text.h"
#include "platform/file_io.h"

namespace zeb {

namespace {

// A 64-bit value takes at most 20 characters with its sign, so 24 are enough; to_chars writes no
// terminator, hence the explicit length.
void write_number(FdWriter& out, long value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.write(digits, static_cast<size_t>(end - digits));
}

// The inside of a DOT string, without its quotes, handed piece by piece to
// `put`.
template <class Put>
void dot_chars(std::string_view text, std::string& scratch, Put put) {
    std::string_view utf8 = as_utf8(text, scratch);
    auto is_special = [](char c) { return c == '"' || c == '\\' || c == '\n' || c == '\0'; };
    for (;;) {
        size_t special = 0;
        while (special < utf8.size() && !is_special(utf8[special])) ++special;
        // The plain run before a special character is handed over even when it is empty, so put
        // must accept an empty piece. For a"b the pieces are a, then \" and then b.
        put(utf8.substr(0, special));
        if (special == utf8.size()) return;
        switch (utf8[special]) {
        case '"':
            put("\\\"");
            break;
        case '\\':
            put("\\\\");
            break;
        case '\n':
            put("\\n");
            break;
        default:  // the zero byte
            put("\xEF\xBF\xBD");
        }
        utf8.remove_prefix(special + 1);
    }
}

// Graphviz reads no quoted string longer than 16,384 bytes, quotes
// included: a longer one is written in pieces of at most this many bytes,
// joined by DOT's own rule, "..." + "...".
constexpr size_t dot_piece = 8192;

// The inside of a DOT string, escaped already, in its quotes.
void write_quoted(FdWriter& out, std::string_view escaped) {
    out.put('"');
    while (escaped.size() > dot_piece) {
        size_t cut = dot_piece;
        // not inside a character, nor after the backslash of an escape
        while (cut > 0 && (static_cast<unsigned char>(escaped[cut]) & 0xC0) == 0x80) --cut;
        size_t backslashes = 0;
        while (backslashes < cut && escaped[cut - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 1) --cut;
        out.write(escaped.substr(0, cut));
        out.write("\" + \"");
        escaped.remove_prefix(cut);
    }
    out.write(escaped);
    out.put('"');
}

// The text as it stands inside a DOT string, after what `into` holds.
void escape_into(std::string& into, std::string_view text, std::string& scratch) {
    dot_chars(text, scratch, [&](std::string_view piece) { into += piece; });
}

// `file_name` is given as it stands inside a DOT string.
void write_definition(FdWriter& out, const ModelView& view, size_t d,
                      std::string_view file_name, std::string& scratch, std::string& text) {
    const TocEntry& e = view.definition(d);
    const bool is_static = view.is_static(d);
    out.write("    d");
    write_number(out, static_cast<long>(d));
    out.write(" [label=");
    write_dot_string(out, view.name(d), scratch);
    if (is_static) out.write(", shape=box, style=dashed");
    out.write(", tooltip=");
    text.assign(is_static ? "static, " : "");
    text += file_name;
    text += ':';
    text += std::to_string(e.line);
    write_quoted(out, text);
    out.write("];\n");
}

}  // namespace

void write_dot_string(FdWriter& out, std::string_view text, std::string& scratch) {
    // most texts need no escape and fit one string
    if (text.size() <= dot_piece && is_ascii(text) &&
        text.find_first_of(std::string_view("\"\\\n\0", 4)) == std::string_view::npos) {
        out.put('"');
        out.write(text);
        out.put('"');
        return;
    }
    std::string escaped;
    escape_into(escaped, text, scratch);
    write_quoted(out, escaped);
}

namespace {

// Each distinct pair of a calling definition and the definition its call
// leads to, in the order its first call was recorded.
std::vector<std::pair<uint32_t, uint32_t>> call_pairs(const ModelView& view) {
    const std::vector<CallRef>& refs = view.calls();
    size_t linked = 0;  // (the set is made for these alone: most calls lead nowhere)
    for (const CallRef& r : refs) linked += r.caller_definition >= 0 && view.callee_definition(r) >= 0;
    PairSet seen(linked);
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (const CallRef& r : refs) {
        const int from = r.caller_definition, to = view.callee_definition(r);
        if (from < 0 || to < 0) continue;
        if (seen.add(static_cast<uint32_t>(from), static_cast<uint32_t>(to)))
            pairs.emplace_back(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
    }
    return pairs;
}

constexpr int unreached = -1;

// The steps from the roots to each definition along the pairs (against
// them for the callers), unreached where there is no way; every definition
// at 0 when there are no roots.
std::vector<int> steps_from_roots(const ModelView& view, const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    const ModeOptions& mode = view.settings.mode;
    const size_t count = view.definition_count();
    std::vector<int> steps(count, mode.dot_roots.empty() ? 0 : unreached);
    if (mode.dot_roots.empty()) return steps;
    std::vector<std::vector<uint32_t>> next(count);
    for (const auto& [from, to] : pairs) {
        if (mode.dot_callers) next[to].push_back(from);
        else next[from].push_back(to);
    }
    std::vector<uint32_t> queue;
    for (size_t d = 0; d < count; ++d) {
        if (!view.has_definition(d)) continue;
        for (const std::string& root : mode.dot_roots) {
            if (view.name(d) == root) {
                steps[d] = 0;
                queue.push_back(static_cast<uint32_t>(d));
                break;
            }
        }
    }
    for (size_t k = 0; k < queue.size(); ++k) {
        const uint32_t d = queue[k];
        if (mode.dot_depth >= 0 && steps[d] >= mode.dot_depth) continue;
        for (uint32_t n : next[d]) {
            if (steps[n] != unreached) continue;
            steps[n] = steps[d] + 1;
            queue.push_back(n);
        }
    }
    return steps;
}

}  // namespace

void write_call_graph(const ModelView& view, FdWriter& out) {
    std::string scratch;
    out.write("digraph \"calls\" {\n  node [shape=ellipse];\n");
    const std::vector<std::pair<uint32_t, uint32_t>> pairs = call_pairs(view);
    const std::vector<int> steps = steps_from_roots(view, pairs);
    // The definitions of each file that are drawn, in the order found.
    const int file_count = view.file_count();
    std::vector<std::vector<size_t>> of_file(static_cast<size_t>(file_count));
    for (size_t d = 0; d < view.definition_count(); ++d) {
        if (steps[d] == unreached) continue;
        int f = view.definition(d).file_index;
        if (f >= 0 && f < file_count) of_file[static_cast<size_t>(f)].push_back(d);
    }
    std::string name, text;
    const bool whole = view.settings.mode.dot_roots.empty();
    for (int f = 0; f < file_count; ++f) {
        if (!whole && of_file[static_cast<size_t>(f)].empty()) continue;
        name.clear();
        escape_into(name, display_name(view.files().entries[static_cast<size_t>(f)]), scratch);
        out.write("  subgraph cluster_");
        write_number(out, f);
        out.write(" {\n    label=");
        write_quoted(out, name);
        out.write(";\n");
        for (size_t d : of_file[static_cast<size_t>(f)])
            write_definition(out, view, d, name, scratch, text);
        out.write("  }\n");
    }
    // A pair is drawn when the walk went along it: from a definition it
    // reached short of the depth to one it reached.
    const int depth = view.settings.mode.dot_depth;
    const bool callers = view.settings.mode.dot_callers;
    for (const auto& [from, to] : pairs) {
        const uint32_t near = callers ? to : from, far = callers ? from : to;
        if (steps[near] == unreached || steps[far] == unreached) continue;
        if (!whole && depth >= 0 && steps[near] >= depth) continue;
        out.write("  d");
        write_number(out, from);
        out.write(" -> d");
        write_number(out, to);
        out.write(";\n");
    }
    out.write("}\n");
}

void write_module_graph(const ModelView& view, FdWriter& out) {
    std::string scratch;
    out.write("digraph \"modules\" {\n  node [shape=box];\n");
    const int file_count = view.file_count();
    // (a file's use of its own functions is no relation between files)
    std::vector<char> related(static_cast<size_t>(file_count), 0);
    for (int m = 0; m < file_count; ++m) {
        for (const XrefNode* n = view.uses(m); n; n = n->next) {
            if (n->value == m) continue;
            related[static_cast<size_t>(m)] = 1;
            related[static_cast<size_t>(n->value)] = 1;
        }
    }
    for (int m = 0; m < file_count; ++m) {
        if (!related[static_cast<size_t>(m)]) continue;
        out.write("  m");
        write_number(out, m);
        out.write(" [label=");
        write_dot_string(out, display_name(view.files().entries[static_cast<size_t>(m)]), scratch);
        out.write("];\n");
    }
    for (int m = 0; m < file_count; ++m) {
        for (const XrefNode* n = view.uses(m); n; n = n->next) {
            if (n->value == m) continue;
            out.write("  m");
            write_number(out, m);
            out.write(" -> m");
            write_number(out, n->value);
            out.write(";\n");
        }
    }
    out.write("}\n");
}

}  // namespace zeb
