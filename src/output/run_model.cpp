#include "output/run_model.h"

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

    // The linking has resolved every call: a call leads to the first
    // definition of the function it resolved to.
    callee.reserve(ctx.scan.call_refs.size());
    for (const CallRef& r : ctx.scan.call_refs) {
        size_t id = static_cast<size_t>(r.callee_id);
        callee.push_back(id > 0 && id < first_definition.size() ? first_definition[id] : -1);
    }
}

}  // namespace zeb
