#include "output/dot_output.h"

#include <cstdint>
#include <unordered_set>

#include "output/run_model.h"
#include "output/utf8_text.h"
#include "platform/file_io.h"
#include "run/run_context.h"

namespace zeb {

void write_dot_string(FdWriter& out, std::string_view text, std::string& scratch) {
    out.put('"');
    for (char c : as_utf8(text, scratch)) {
        switch (c) {
        case '"':
            out.write("\\\"");
            break;
        case '\\':
            out.write("\\\\");
            break;
        case '\n':
            out.write("\\n");
            break;
        case '\0':
            out.write("\xEF\xBF\xBD");
            break;
        default:
            out.put(c);
        }
    }
    out.put('"');
}

namespace {

void write_definition(FdWriter& out, const OutputModel& model, size_t d,
                      const std::string& file_name, std::string& scratch) {
    const TocEntry& e = *model.definitions[d];
    out.write("    d");
    out.write_int(static_cast<long>(d));
    out.write(" [label=");
    write_dot_string(out, model.names[d], scratch);
    if (model.is_static[d]) out.write(", shape=box, style=dashed");
    std::string where = (model.is_static[d] ? "static, " : "") + file_name + ":" +
                        std::to_string(e.line);
    out.write(", tooltip=");
    write_dot_string(out, where, scratch);
    out.write("];\n");
}

}  // namespace

void write_call_graph(RunContext& ctx, const OutputModel& model, FdWriter& out) {
    std::string scratch;
    out.write("digraph \"calls\" {\n  node [shape=ellipse];\n");
    // The definitions of each file, in the order found.
    const int file_count = ctx.files.file_count();
    std::vector<std::vector<size_t>> of_file(static_cast<size_t>(file_count));
    for (size_t d = 0; d < model.definitions.size(); ++d) {
        int f = model.definitions[d]->file_index;
        if (f >= 0 && f < file_count) of_file[static_cast<size_t>(f)].push_back(d);
    }
    for (int f = 0; f < file_count; ++f) {
        const std::string& name = display_name(ctx.files.entries[static_cast<size_t>(f)]);
        out.write("  subgraph cluster_");
        out.write_int(f);
        out.write(" {\n    label=");
        write_dot_string(out, name, scratch);
        out.write(";\n");
        for (size_t d : of_file[static_cast<size_t>(f)]) write_definition(out, model, d, name, scratch);
        out.write("  }\n");
    }
    // Each pair once, in the order its first call was recorded.
    std::unordered_set<uint64_t> drawn;
    drawn.reserve(ctx.scan.call_refs.size());
    const auto& refs = ctx.scan.call_refs;
    for (size_t i = 0; i < refs.size(); ++i) {
        int from = refs[i].caller_definition, to = model.callee[i];
        if (from < 0 || to < 0) continue;
        uint64_t pair = static_cast<uint64_t>(from) << 32 | static_cast<uint32_t>(to);
        if (!drawn.insert(pair).second) continue;
        out.write("  d");
        out.write_int(from);
        out.write(" -> d");
        out.write_int(to);
        out.write(";\n");
    }
    out.write("}\n");
}

void write_module_graph(RunContext& ctx, FdWriter& out) {
    std::string scratch;
    out.write("digraph \"modules\" {\n  node [shape=box];\n");
    const int file_count = ctx.files.file_count();
    for (int m = 0; m < file_count; ++m) {
        out.write("  m");
        out.write_int(m);
        out.write(" [label=");
        write_dot_string(out, display_name(ctx.files.entries[static_cast<size_t>(m)]), scratch);
        out.write("];\n");
    }
    for (int m = 0; m < file_count; ++m) {
        for (const XrefNode* n = ctx.xref.module_uses[static_cast<size_t>(m)]; n; n = n->next) {
            out.write("  m");
            out.write_int(m);
            out.write(" -> m");
            out.write_int(n->value);
            out.write(";\n");
        }
    }
    out.write("}\n");
}

}  // namespace zeb
