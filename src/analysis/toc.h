// The entries of the table of contents as the readers make them, and the
// tree of function names that gives each function its id.
#pragma once

#include <cstdint>
#include <string>

namespace zeb {

class Arena;
struct Findings;
struct FunctionNode;
struct ListingPoint;

// A definition as a reader found it: the entry's text, where the name starts
// in it, the bare name, and whether it is known only in its own file.
struct TocDefinition {
    std::string text;
    size_t name_offset = 0;
    std::string name;
    bool is_static = false;
};

// The entry of the header the line detector left in definition_text.
void add_toc_entry(Findings& findings, const ListingPoint& at, int page_number);
// The entry of a definition a reader found, listed at `at` on page
// page_number; it becomes the current function.
void add_toc_entry(Findings& findings, const ListingPoint& at, int page_number,
                   TocDefinition definition);

// What a definition is given in the order of the run's definitions: its
// number among them, and the id of its function (made when new).
struct NumberedDefinition {
    int definition = -1;
    int function_id = 0;
};
// The next definition's number and its function's id, for a definition of
// `name` in the file; what add_toc_entry gives before it adds the entry. A
// reader may give them ahead of the listing, in the same order.
NumberedDefinition number_definition(Findings& findings, const std::string& name, int file_index,
                                     bool is_static);
// add_toc_entry for a definition numbered already.
void add_numbered_entry(Findings& findings, const ListingPoint& at, int page_number,
                        TocDefinition definition, NumberedDefinition numbered);
// Each name is one function for the whole run; a static one (is_static),
// or any one where functions are told apart by their file (file_scoped),
// is one more function in each file that defines it (file_index).
FunctionNode* insert_function_name(Arena& arena, FunctionNode* node, const std::string& name,
                                   int file_index, int& counter, int& id, bool is_static = false,
                                   bool file_scoped = false);
// A node of a new function of that name in the file, not yet linked into
// the tree; its id is ++counter.
FunctionNode* make_function_node(Arena& arena, const std::string& name, int file_index,
                                 bool is_static, bool file_scoped, int& counter);
// The first eight bytes of a name, as the tree compares them.
uint64_t function_name_prefix(const std::string& name);
// Links a node made for a name not in the tree yet; returns the root.
FunctionNode* link_function_node(FunctionNode* root, FunctionNode* fresh);

}  // namespace zeb
