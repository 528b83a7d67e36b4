#include "analysis/detector.h"

#include "platform/find_any.h"
#include "run/run_context.h"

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

int detect_definition(RunContext& ctx, std::string_view line) {
    if (ctx.listing.list_in_comment || ctx.listing.list_in_string) return 0;
    // Without a '(' the line is no header; most lines go no further.
    if (find_any<'('>(line.data(), 0, line.size()) == line.size()) return 0;

    // The collected text never outgrows the line: it is written in place and
    // cut to its length once the line is accepted.
    std::string& collected = ctx.toc.definition_text;
    collected.resize(line.size());
    char* text = collected.data();
    size_t len = 0;
    bool open = false, closed = false, slash = false;

    for (char c : line) {
        if (c == '(') {
            if (open) return 0;
            open = true;
            text[len++] = c;
        } else if (c == ')') {
            if (!open || closed) return 0;
            closed = true;
            text[len++] = c;
        } else if (!open) {
            if (name_part(c)) text[len++] = c;
            else if (c == '\t' || c == '\n') len = 0;
            else return 0;
        } else if (!closed) {
            if (name_part(c) || c == '\t' || c == '\n' || c == ',') text[len++] = c;
            else return 0;
        } else {
            if (char_in_set(c, " \t\n\r")) continue;
            if (c == '/' && !slash) slash = true;
            else if (c == '*' && slash) break;  // a comment follows the header
            else return 0;
        }
    }
    if (!open) return 0;
    collected.resize(len);

    FdWriter& out = *ctx.run.out;
    if (ctx.options.number_lines) {
        out.put('\n');
        ctx.run.line_count += 1;
    }
    if (ctx.options.strike_mode == 3) {
        out.write(line.substr(0, line.find('(')));
        out.put('\r');
    }
    return 1;
}

}  // namespace zeb
