// The definitions and calls of one C file, read from its tokens as a C
// programmer reads them. A pure function of the text: one linear pass, views
// into the text, nothing allocated per token.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

struct FoundDefinition {
    size_t offset;       // byte offset in the file text of the header's first token (its first specifier, attribute or annotation)
    std::string text;    // table-of-contents text: from the first specifier to the ')' that closes the parameter list, comments removed, each run of white space (line breaks included) one blank
    size_t name_offset;  // where the name begins in text
    std::string name;    // the declarator's identifier: `static struct pid **task_pid_ptr(...)` -> task_pid_ptr
    bool is_static;
    size_t name_at = 0;  // byte offset of the name's identifier in the file text
};

struct FoundCall {
    size_t offset;            // byte offset of the callee's identifier
    size_t definition;        // index into definitions: the body that holds it
    std::string_view callee;  // a view into the text
    bool is_call;             // false: a name used without a call (taken as a pointer, stored, passed); the linking keeps such a use only when the name is a defined function
};

struct CAnalysis {
    std::vector<FoundDefinition> definitions;
    std::vector<FoundCall> calls;
};

CAnalysis analyse_c(std::string_view text);

// text shortened inside its parameter list with "..." so that it has at most
// `width` characters (the name and the parentheses always stay)
std::string shorten_definition_text(const std::string& text, size_t width);
// The same for a definition found: the list shortened is the last one after
// the name, so the name stays even in text that is not C.
std::string shorten_definition_text(const FoundDefinition& definition, size_t width);

}  // namespace zeb
