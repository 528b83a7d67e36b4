#include "analysis/toc.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "analysis/fold_case.h"
#include "analysis/function_tree.h"
#include "listing/page.h"
#include "listing/profiles.h"
#include "run/document_marks.h"
#include "run/exit.h"
#include "run/run_context.h"

namespace zeb {

namespace {

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '*';
}

void check_room(RunContext& ctx) {
    if (ctx.toc.entries.size() >= ctx.rules.toc_limit) {
        report(ctx, format("%s: too many table of contents entries\n",
                           ctx.run.program_name.c_str()));
        end_run(1);
    }
}

bool is_module_heading(const TocEntry& e) { return !e.text.empty() && e.text[0] == '\n'; }


// Case-insensitive, unsigned comparison of two sort keys (terminated texts).
bool key_less(const unsigned char* p, const unsigned char* q) {
    for (;; ++p, ++q) {
        unsigned char x = fold_case(static_cast<char>(*p)), y = fold_case(static_cast<char>(*q));
        if (x != y) return x < y;
        if (x == 0) return false;
    }
}

}  // namespace

void add_module_entry(RunContext& ctx) {
    check_room(ctx);
    const PrinterProfile& p = *ctx.run.profile;
    std::string text = "\n\tModule: ";
    text += p.title_mode.view();
    text += ctx.run.page_title;
    text += p.body_mode.view();
    long w = 3L * static_cast<long>(ctx.run.page_title.size()) + 6;
    if (w < 64) text.append(static_cast<size_t>((64 - w) / 8), '\t');
    text += "\n\n";
    TocEntry entry;
    entry.text = std::move(text);
    entry.file_index = ctx.run.file_index;
    ctx.toc.entries.push_back(std::move(entry));
}

size_t name_start(const std::string& t) {
    size_t paren = t.size() > 1 ? t.find('(', 1) : std::string::npos;
    if (paren == std::string::npos) return t.size();
    size_t i = paren;
    while (i > 0 && !is_name_char(t[i])) --i;
    while (i > 0 && t[i] != ' ') --i;
    size_t start = t[i] == ' ' ? i + 1 : 0;
    if (start < t.size() && t[start] == '*') ++start;
    return start;
}

std::string function_name_of(const std::string& definition) {
    return function_name_of(std::string_view(definition).substr(name_start(definition)));
}

std::string function_name_of(std::string_view t) {
    // The parameter list, from the first '(' to the first ')' after it (or
    // to the end), counts as blanks; so do the spaces.
    size_t open = t.find('('), end = t.size();
    if (open == std::string_view::npos) {
        open = end;
    } else {
        size_t close = t.find(')', open);
        if (close != std::string_view::npos) end = close + 1;
    }
    auto blank = [&](size_t i) { return (i >= open && i < end) || t[i] == ' '; };
    size_t first = 0;
    while (first < t.size() && blank(first)) ++first;
    if (first == t.size()) return std::string();
    size_t last = t.size();
    while (blank(last - 1)) --last;
    std::string name(t.substr(first, last - first));
    for (size_t i = std::max(first, open); i < std::min(last, end); ++i) name[i - first] = ' ';
    return name;
}

// Compares as strcmp does on the first eight bytes: the bytes are unsigned,
// and the end of a shorter name (or a zero byte) counts as zero bytes.
uint64_t function_name_prefix(const std::string& name) {
    const char* s = name.c_str();
    uint64_t p = 0;
    bool ended = false;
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
        int cmp = here != prefix ? (here > prefix ? 1 : -1)
                                 : std::strcmp((*link)->info->name.c_str(), name.c_str());
        if (cmp == 0) {
            const FunctionInfo& f = *(*link)->info;
            int its_scope = f.is_static ? f.file_index : -1;
            cmp = its_scope == scope ? 0 : (its_scope > scope ? 1 : -1);
        }
        if (cmp == 0) return link;
        link = cmp > 0 ? &(*link)->left : &(*link)->right;
    }
    return link;
}

}  // namespace

FunctionNode* insert_function_name(RunContext& ctx, FunctionNode* node, const std::string& name,
                                   int& counter, int& id, bool is_static) {
    const int scope = is_static ? ctx.run.file_index : -1;
    FunctionNode** link = tree_link(&node, name, function_name_prefix(name), scope);
    if (*link != nullptr) {
        id = (*link)->info->id;
        return node;
    }
    FunctionNode* fresh = make_function_node(ctx, name, is_static, counter);
    id = fresh->info->id;
    *link = fresh;
    return node;
}

FunctionNode* make_function_node(RunContext& ctx, const std::string& name, bool is_static,
                                 int& counter) {
    FunctionNode* fresh = ctx.arena.make<FunctionNode>();
    fresh->info = ctx.arena.make<FunctionInfo>();
    fresh->info->name = name;
    fresh->info->file_index = ctx.run.file_index;
    fresh->info->is_static = is_static;
    fresh->info->id = ++counter;
    fresh->name_prefix = function_name_prefix(name);
    return fresh;
}

FunctionNode* link_function_node(FunctionNode* root, FunctionNode* fresh) {
    const FunctionInfo& f = *fresh->info;
    FunctionNode** link = tree_link(&root, f.name, fresh->name_prefix, f.is_static ? f.file_index : -1);
    if (*link == nullptr) *link = fresh;  // (a name already there keeps its node)
    return root;
}

void complete_function_tree(RunContext& ctx) {
    TocState& toc = ctx.toc;
    if (!toc.tree_builder) return;
    toc.function_tree = toc.tree_builder->finish();
    toc.tree_builder.reset();
}

void add_toc_entry(RunContext& ctx) {
    const std::string& text = ctx.toc.definition_text;
    const size_t start = name_start(text);
    add_toc_entry(ctx, TocDefinition{text, start, function_name_of(std::string_view(text).substr(start)),
                                     false});
}

void add_toc_entry(RunContext& ctx, TocDefinition definition) {
    check_room(ctx);
    TocState& toc = ctx.toc;
    TocEntry entry;
    entry.text = std::move(definition.text);
    // (the sort reads the text from there on)
    entry.name_offset = std::min(definition.name_offset, entry.text.size());
    entry.page = ctx.options.page_number;
    entry.file_index = ctx.run.file_index;
    entry.line = ctx.listing.file_line;
    entry.definition = toc.definition_count++;
    entry.is_static = definition.is_static;
    toc.current_definition = entry.definition;
    ctx.run.current_function = std::move(definition.name);
    if (ctx.rules.function_tree_in_background && !toc.tree_builder)
        toc.tree_builder = std::make_unique<FunctionTreeBuilder>(toc.function_tree);
    if (toc.tree_builder)
        ctx.run.current_function_id = toc.tree_builder->id_of(
            ctx, *ctx.run.current_function, definition.is_static, toc.function_id_count);
    else
        toc.function_tree = insert_function_name(ctx, toc.function_tree, *ctx.run.current_function,
                                                 toc.function_id_count, ctx.run.current_function_id,
                                                 definition.is_static);
    entry.function_id = ctx.run.current_function_id;
    toc.entries.push_back(std::move(entry));
}

size_t name_offset_of(const TocEntry& entry) {
    return entry.name_offset == TocEntry::name_from_text ? name_start(entry.text)
                                                         : entry.name_offset;
}

namespace {

// Blanks before an entry's text: the name starts in column 21 when the text
// before it is shorter than 20 characters.
size_t leading_spaces(size_t name_offset) { return name_offset < 20 ? 20 - name_offset : 0; }

}  // namespace

size_t toc_text_room(const RunContext& ctx, size_t name_offset, int page) {
    // the line: blanks, the text, a blank, dots to column 68, a blank and
    // the page. The dots are there whatever the width, so a text shorter
    // than they reach would make no line narrower.
    const long spaces = static_cast<long>(leading_spaces(name_offset));
    const long room = static_cast<long>(ctx.options.page_width) - spaces - 2 -
                      static_cast<long>(std::to_string(page).size());
    const long dotted = 68 - spaces;
    return static_cast<size_t>(room > dotted ? room : dotted);
}

void sort_toc(RunContext& ctx) {
    progress(ctx, "\n\n\tSorting Table of Contents.....");
    // Entries move only between two module headings, and equal keys keep
    // their order: a stable sort of each file's run of entries, on keys
    // (name to the end of the text) worked out once.
    auto& entries = ctx.toc.entries;
    struct Keyed {
        TocEntry* entry;
        const unsigned char* key;
    };
    std::vector<Keyed> keyed;
    std::vector<TocEntry> sorted;
    size_t first = 0;
    while (first < entries.size()) {
        if (is_module_heading(entries[first])) {
            ++first;
            continue;
        }
        size_t last = first;
        keyed.clear();
        while (last < entries.size() && !is_module_heading(entries[last])) {
            const std::string& t = entries[last].text;
            keyed.push_back({&entries[last], reinterpret_cast<const unsigned char*>(t.c_str()) +
                                                 name_offset_of(entries[last])});
            ++last;
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const Keyed& a, const Keyed& b) { return key_less(a.key, b.key); });
        sorted.clear();
        for (const Keyed& k : keyed) sorted.push_back(std::move(*k.entry));
        std::move(sorted.begin(), sorted.end(), entries.begin() + static_cast<long>(first));
        first = last;
    }
}

void print_toc(RunContext& ctx) {
    TocState& toc = ctx.toc;
    if (toc.toc_count() == 0) return;
    if (ctx.options.sort_by_name) sort_toc(ctx);

    RunState& run = ctx.run;
    run.page_title = "TABLE of CONTENTS";
    ctx.options.page_number = -1;
    run.line_count = 0;
    run.out = &ctx.standard_output();
    FdWriter& out = *run.out;

    emit_reset(ctx);
    ctx.marks.part = PagePart::toc;
    begin_page(ctx);
    for (const TocEntry& e : toc.entries) {
        if (is_module_heading(e)) {
            if (run.line_count + 5 > run.page_limit) begin_page(ctx);
            mark_module_heading(ctx, e);
            out.write(e.text);
            run.line_count += 3;  // the empty line, the Module line, the empty line
            continue;
        }
        run.line_count += 1;
        if (run.line_count > run.page_limit) begin_page(ctx);
        long spaces = static_cast<long>(leading_spaces(name_offset_of(e)));
        out.repeat(' ', static_cast<int>(spaces));
        mark_name(ctx, e.text.size(), SpanKind::definition, e.definition);
        out.write(e.text);
        out.put(' ');
        long used = spaces + static_cast<long>(e.text.size());
        if (used < 68) out.repeat('.', static_cast<int>(68 - used));
        out.put(' ');
        out.write_int(e.page);
        out.put('\n');
    }
    out.flush();
    eject_page(ctx);
}

}  // namespace zeb
