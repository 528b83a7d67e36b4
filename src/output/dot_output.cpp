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

void write_call_graph(const ModelView& view, FdWriter& out) {
    std::string scratch;
    out.write("digraph \"calls\" {\n  node [shape=ellipse];\n");
    // The definitions of each file, in the order found.
    const int file_count = view.file_count();
    std::vector<std::vector<size_t>> of_file(static_cast<size_t>(file_count));
    for (size_t d = 0; d < view.definition_count(); ++d) {
        int f = view.definition(d).file_index;
        if (f >= 0 && f < file_count) of_file[static_cast<size_t>(f)].push_back(d);
    }
    std::string name, text;
    for (int f = 0; f < file_count; ++f) {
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
    // Each pair once, in the order its first call was recorded.
    const std::vector<CallRef>& refs = view.calls();
    size_t linked = 0;  // (the set is made for these alone: most calls lead nowhere)
    for (const CallRef& r : refs) linked += r.caller_definition >= 0 && view.callee_definition(r) >= 0;
    PairSet drawn(linked);
    for (const CallRef& r : refs) {
        int from = r.caller_definition, to = view.callee_definition(r);
        if (from < 0 || to < 0) continue;
        if (!drawn.add(static_cast<uint32_t>(from), static_cast<uint32_t>(to))) continue;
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
    for (int m = 0; m < file_count; ++m) {
        out.write("  m");
        write_number(out, m);
        out.write(" [label=");
        write_dot_string(out, display_name(view.files().entries[static_cast<size_t>(m)]), scratch);
        out.write("];\n");
    }
    for (int m = 0; m < file_count; ++m) {
        for (const XrefNode* n = view.uses(m); n; n = n->next) {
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
