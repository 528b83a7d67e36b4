// The table of contents and the tree of function names.
#pragma once

#include <cstdint>
#include <string>

namespace zeb {

struct RunContext;
struct FunctionNode;
struct TocEntry;

// A definition as a reader found it: the entry's text, where the name starts
// in it, the bare name, and whether it is known only in its own file.
struct TocDefinition {
    std::string text;
    size_t name_offset = 0;
    std::string name;
    bool is_static = false;
};

void add_module_entry(RunContext& ctx);
// The entry of the header the line detector left in definition_text.
void add_toc_entry(RunContext& ctx);
// The entry of a definition a reader found, listed on the current page and
// line; it becomes the current function.
void add_toc_entry(RunContext& ctx, TocDefinition definition);
// The widest text an entry whose name starts at name_offset can have on a
// line of page_width with its page number; never less than the dots of the
// line reach, which a narrower page cannot hold anyway.
size_t toc_text_room(const RunContext& ctx, size_t name_offset, int page);
// Where the name of an entry's text starts.
size_t name_offset_of(const TocEntry& entry);
// Position in t where the function's name begins.
size_t name_start(const std::string& t);
// The bare function name of a collected header: from its name_start, with the
// parameter list blanked out and the spaces at both ends removed.
std::string function_name_of(const std::string& definition);
// The same for the text from the name's start on.
std::string function_name_of(std::string_view from_name);
// Each name is one function for the whole run; a static one (is_static) is
// one more function in each file that defines it (the current file_index).
FunctionNode* insert_function_name(RunContext& ctx, FunctionNode* node, const std::string& name,
                                   int& counter, int& id, bool is_static = false);
// A node of a new function of that name in the current file, not yet linked
// into the tree; its id is ++counter.
FunctionNode* make_function_node(RunContext& ctx, const std::string& name, bool is_static,
                                 int& counter);
// The first eight bytes of a name, as the tree compares them.
uint64_t function_name_prefix(const std::string& name);
// Links a node made for a name not in the tree yet; returns the root.
FunctionNode* link_function_node(FunctionNode* root, FunctionNode* fresh);
// The tree whole, where it was grown on a thread of its own (a run's
// rule): what reads it calls this first.
void complete_function_tree(RunContext& ctx);
void sort_toc(RunContext& ctx);
void print_toc(RunContext& ctx);

}  // namespace zeb
