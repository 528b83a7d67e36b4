// The call graph and the module interaction graph in Graphviz's DOT language.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

class ModelView;
class FdWriter;

// One cluster per file, labelled with its name; one node per definition
// (a static one drawn as a dashed box); one edge per distinct pair of a
// calling definition and the definition its call leads to. With roots
// (ModeOptions::dot_roots): only what the definitions of those names
// reach, or (dot_callers) what reaches them, in at most dot_depth steps.
void write_call_graph(const ModelView& view, FdWriter& out);

// One node per file that uses another or is used by another; one edge per
// such use (a file whose functions call functions of another).
void write_module_graph(const ModelView& view, FdWriter& out);

// A DOT string: in double quotes, with '"' and '\' escaped and a newline
// written as \n; other bytes as the outputs spell UTF-8 (utf8_text.h), a
// zero byte, which DOT cannot take, as U+FFFD. A text longer than Graphviz
// reads in one string is written in pieces joined by DOT's rule, "..." + "...".
void write_dot_string(FdWriter& out, std::string_view text, std::string& scratch);

}  // namespace zeb
