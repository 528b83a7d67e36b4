/*
 * Keeps the run's table of contents and gives definitions their numbers and functions their ids. A
 * definition passes through number_definition, which takes the next number and finds or makes its
 * function in a binary tree ordered by name and scope, and then through add_numbered_entry, which
 * stores the entry and makes it the current function. The two steps are separate so that a reader
 * can number definitions ahead of the listing, in the same order. With function_tree_in_background
 * set, a builder held in Findings owns the growing tree until complete_function_tree puts the
 * result back in the toc.
 */
#include "analysis/toc.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "analysis/findings.h"
#include "analysis/function_tree.h"
#include "analysis/reader.h"
#include "model/messages.h"

namespace zeb {

Findings::Findings(const Settings& s, Messages& m, Model& md) : settings(s), messages(m), model(md) {}

// The builder goes first, while the other members are still alive; the body of a destructor runs
// before they are destroyed.
Findings::~Findings() { tree_builder.reset(); }

// Right for a reader that records calls only as lines are listed; one that records them ahead, in
// sequence_apart, must override it.
int CReader::reference_count(const Findings& findings) const { return findings.model.calls.ref_count(); }

// Compares as strcmp does on the first eight bytes: the bytes are unsigned,
// and the end of a shorter name (or a zero byte) counts as zero bytes.
uint64_t function_name_prefix(const std::string& name) {
    const char* s = name.c_str();
    uint64_t p = 0;
    bool ended = false;
    // The first byte lands highest, so comparing two prefixes as integers orders them as their
    // bytes: "ab" gives 0x6162000000000000. Once the terminator is met, s is not read again.
    for (size_t i = 0; i < 8; ++i) {
        unsigned char c = ended ? 0 : static_cast<unsigned char>(s[i]);
        ended = c == 0;
        p = p << 8 | c;
    }
    return p;
}

namespace {

// Where a name of that prefix and scope stands in the tree: the link that
// holds its node, or the empty one where it goes. Walks down iteratively:
// names arriving in sorted order make a deep tree. Equal names order by
// scope: every file's static one after the one known everywhere (scope -1).
FunctionNode** tree_link(FunctionNode** link, const std::string& name, uint64_t prefix, int scope) {
    while (*link != nullptr) {
        uint64_t here = (*link)->name_prefix;
        // Equal prefixes settle nothing for names of eight bytes or more: "read_line" and
        // "read_list" differ in the prefix, "read_line" and "read_link" only in the last byte, so
        // strcmp decides.
        int cmp = here != prefix ? (here > prefix ? 1 : -1)
                                 : std::strcmp((*link)->info->name.c_str(), name.c_str());
        if (cmp == 0) {
            const FunctionInfo& f = *(*link)->info;
            int its_scope = f.file_scoped ? f.file_index : -1;
            cmp = its_scope == scope ? 0 : (its_scope > scope ? 1 : -1);
        }
        if (cmp == 0) return link;
        link = cmp > 0 ? &(*link)->left : &(*link)->right;
    }
    return link;
}

}  // namespace

// The link may be the parameter `node` itself when the tree is empty, so the caller must keep the
// returned root. A name found in its scope yields its old id, and the counter does not move.
FunctionNode* insert_function_name(Arena& arena, FunctionNode* node, const std::string& name,
                                   int file_index, int& counter, int& id, bool is_static,
                                   bool file_scoped) {
    file_scoped = file_scoped || is_static;
    const int scope = file_scoped ? file_index : -1;
    FunctionNode** link = tree_link(&node, name, function_name_prefix(name), scope);
    if (*link != nullptr) {
        id = (*link)->info->id;
        return node;
    }
    FunctionNode* fresh = make_function_node(arena, name, file_index, is_static, file_scoped, counter);
    id = fresh->info->id;
    *link = fresh;
    return node;
}

FunctionNode* make_function_node(Arena& arena, const std::string& name, int file_index,
                                 bool is_static, bool file_scoped, int& counter) {
    FunctionNode* fresh = arena.make<FunctionNode>();
    fresh->info = arena.make<FunctionInfo>();
    fresh->info->name = name;
    fresh->info->file_index = file_index;
    fresh->info->is_static = is_static;
    // Must agree with the scope the callers search by, since tree_link reads it back from the
    // node.
    fresh->info->file_scoped = file_scoped || is_static;
    fresh->info->id = ++counter;
    fresh->name_prefix = function_name_prefix(name);
    return fresh;
}

FunctionNode* link_function_node(FunctionNode* root, FunctionNode* fresh) {
    const FunctionInfo& f = *fresh->info;
    FunctionNode** link = tree_link(&root, f.name, fresh->name_prefix, f.file_scoped ? f.file_index : -1);
    if (*link == nullptr) *link = fresh;  // (a name already there keeps its node)
    return root;
}

void complete_function_tree(Findings& findings) {
    if (!findings.tree_builder) return;
    // A definition numbered after this starts a new builder from the finished tree.
    findings.model.toc.function_tree = findings.tree_builder->finish();
    findings.tree_builder.reset();
}

void add_toc_entry(Findings& findings, const ListingPoint& at, int page_number) {
    const std::string& text = findings.definition_text;
    const size_t start = name_start(text);
    add_toc_entry(findings, at, page_number,
                  TocDefinition{text, start, function_name_of(std::string_view(text).substr(start)),
                                false});
}

NumberedDefinition number_definition(Findings& findings, const std::string& name, int file_index,
                                     bool is_static) {
    TocState& toc = findings.model.toc;
    NumberedDefinition n;
    n.definition = toc.definition_count++;
    // Made at the first definition that needs it, from the tree so far; both branches below draw
    // ids from the same counter.
    if (findings.settings.rules.function_tree_in_background && !findings.tree_builder)
        findings.tree_builder = std::make_unique<FunctionTreeBuilder>(toc.function_tree);
    Arena& arena = findings.model.arena;
    const bool file_scoped = is_static || findings.settings.rules.functions_by_file;
    if (findings.tree_builder)
        n.function_id =
            findings.tree_builder->id_of(arena, name, file_index, is_static, file_scoped, toc.function_id_count);
    else
        toc.function_tree = insert_function_name(arena, toc.function_tree, name, file_index,
                                                 toc.function_id_count, n.function_id, is_static, file_scoped);
    return n;
}

void add_toc_entry(Findings& findings, const ListingPoint& at, int page_number,
                   TocDefinition definition) {
    check_toc_room(findings.model.toc, findings.settings.rules, findings.messages);
    // Numbered in a statement of its own, because the name must be read before the definition is
    // moved from.
    const NumberedDefinition n = number_definition(findings, definition.name, at.file_index, definition.is_static);
    add_numbered_entry(findings, at, page_number, std::move(definition), n);
}

void add_numbered_entry(Findings& findings, const ListingPoint& at, int page_number,
                        TocDefinition definition, NumberedDefinition n) {
    TocState& toc = findings.model.toc;
    check_toc_room(toc, findings.settings.rules, findings.messages);
    TocEntry entry;
    // Moved before the offset is clamped, so the clamp measures entry.text: an offset of 9 in a
    // text of 5 bytes becomes 5.
    entry.text = std::move(definition.text);
    // (the sort reads the text from there on)
    entry.name_offset = std::min(definition.name_offset, entry.text.size());
    entry.page = page_number;
    entry.file_index = at.file_index;
    entry.line = at.file_line;
    // Definitions may be numbered ahead, so definition_count can exceed the number of entries.
    entry.definition = n.definition;
    entry.is_static = definition.is_static;
    entry.function_id = n.function_id;
    findings.current_definition = n.definition;
    findings.current_function = std::move(definition.name);
    findings.current_function_id = n.function_id;
    toc.entries.push_back(std::move(entry));
}

}  // namespace zeb
