#include "output/run_model.h"

#include "analysis/fold_case.h"
#include "analysis/toc.h"
#include "run/run_context.h"
#include "xref/linking.h"

namespace zeb {

bool declares_static(const std::string& text) {
    if (text.find("static") == std::string::npos) return false;  // most headers
    std::string_view before(text.data(), name_start(text));
    size_t i = 0;
    while (i < before.size()) {
        size_t end = before.find_first_of(" \t*", i);
        if (end == std::string_view::npos) end = before.size();
        if (before.substr(i, end - i) == "static") return true;
        i = end + 1;
    }
    return false;
}

namespace {

// A name's length and its first and last letters (case folded) in 16 bits:
// a name whose mark no definition has cannot resolve to one, and most
// called names (of the library, of macros) are let go without a look-up.
size_t mark_of(std::string_view name) {
    if (name.empty()) return 0;
    size_t first = fold_case(name.front()) & 0x1F, last = fold_case(name.back()) & 0x1F;
    return (name.size() & 0x3F) << 10 | first << 5 | last;
}

}  // namespace

OutputModel::OutputModel(RunContext& ctx) {
    const FunctionIndex index(ctx);
    const size_t count = static_cast<size_t>(ctx.toc.definition_count);
    definitions.assign(count, nullptr);
    names.assign(count, std::string_view());
    is_static.assign(count, 0);
    for (const TocEntry& entry : ctx.toc.entries) {
        if (entry.definition < 0 || static_cast<size_t>(entry.definition) >= count) continue;
        size_t d = static_cast<size_t>(entry.definition);
        definitions[d] = &entry;
        const FunctionInfo* f = index.by_id(entry.function_id);
        if (f != nullptr) names[d] = f->name;
        // The line-by-line reader merges same-named statics into one
        // function, so the header's own words say whether it is static.
        is_static[d] = entry.is_static || declares_static(entry.text);
    }

    std::vector<int> first_definition(static_cast<size_t>(ctx.toc.function_id_count) + 1, -1);
    for (size_t d = 0; d < count; ++d) {
        if (definitions[d] == nullptr) continue;
        size_t id = static_cast<size_t>(definitions[d]->function_id);
        if (id < first_definition.size() && first_definition[id] < 0)
            first_definition[id] = static_cast<int>(d);
    }

    std::vector<bool> marks(1 << 16);
    for (std::string_view name : names) marks[mark_of(name)] = true;
    callee.reserve(ctx.scan.call_refs.size());
    for (const CallRef& r : ctx.scan.call_refs) {
        if (!marks[mark_of(r.callee)]) {
            callee.push_back(-1);
            continue;
        }
        const FunctionInfo* f = index.by_name(r.callee);
        size_t id = f != nullptr ? static_cast<size_t>(f->id) : 0;
        callee.push_back(id > 0 && id < first_definition.size() ? first_definition[id] : -1);
    }
}

}  // namespace zeb
