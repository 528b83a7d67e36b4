#include "analysis/detector.h"

#include "analysis/findings.h"
#include "platform/find_any.h"

namespace zeb {

namespace {

// Letters, digits (ASCII only), '_', '*' and the space: what a return type, a
// name and a parameter list are made of.
struct NameTable {
    bool part[256] = {};
    NameTable() {
        for (int c = 'a'; c <= 'z'; ++c) part[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) part[c] = true;
        for (int c = '0'; c <= '9'; ++c) part[c] = true;
        for (unsigned char c : {'_', '*', ' '}) part[c] = true;
    }
};
const NameTable names;

bool name_part(char c) { return names.part[static_cast<unsigned char>(c)]; }

}  // namespace

int char_in_set(char c, const char* set) {
    if (c == '\0') return 1;
    for (; *set != '\0'; ++set)
        if (*set == c) return 1;
    return 0;
}

bool find_header(std::string_view line, std::string_view& text) {
    const size_t n = line.size();
    const char* s = line.data();
    // Without a '(' the line is no header; most lines go no further.
    const size_t open = find_any<'('>(s, 0, n);
    if (open == n) return false;

    // The header's text is one run of the line: from after the last tab or
    // newline before the '(' to the ')', or to the end of the line when the
    // parameters go on into the next one.
    size_t start = 0;
    for (size_t i = 0; i < open; ++i) {
        char c = s[i];
        if (name_part(c)) continue;
        if (c == '\t' || c == '\n') start = i + 1;
        else return false;
    }
    size_t i = open + 1;
    for (; i < n && s[i] != ')'; ++i) {
        char c = s[i];
        if (!name_part(c) && c != '\t' && c != '\n' && c != ',') return false;
    }
    const size_t end = i < n ? i + 1 : n;
    // After the ')': blanks, and nothing else unless a comment follows.
    bool slash = false;
    for (i = end; i < n; ++i) {
        char c = s[i];
        if (char_in_set(c, " \t\n\r")) continue;
        if (c == '/' && !slash) slash = true;
        else if (c == '*' && slash) break;
        else return false;
    }
    text = std::string_view(s + start, end - start);
    return true;
}

int detect_definition(Findings& findings, const ListingPoint& at, std::string_view line) {
    if (at.list_in_comment || at.list_in_string) return 0;
    std::string_view text;
    if (!find_header(line, text)) return 0;
    findings.definition_text.assign(text);
    return 1;
}

}  // namespace zeb
