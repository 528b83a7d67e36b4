#include "xref/maps.h"

#include <string>
#include <vector>

#include "listing/page.h"
#include "listing/profiles.h"
#include "run/document_marks.h"
#include "run/exit.h"
#include "run/run_context.h"
#include "xref/linking.h"

namespace zeb {

namespace {

const char continuation_start[] = "\n                              ";  // a newline, 30 blanks

// "%-19.19s ", or "%-19s " when names are kept whole: a longer name takes
// the room it needs and the row goes on after it.
void write_column(FdWriter& out, const std::string& name, bool whole) {
    static const char blanks[] = "                    ";  // 20
    size_t n = whole || name.size() < 19 ? name.size() : 19;
    out.write(name.data(), n);
    out.write(blanks, n < 19 ? 20 - n : 1);
}

// How a function is shown in the procedure maps: its name and, as the rules
// ask, "[file]" for a static and "(page)" for where its definition starts.
std::string function_label(RunContext& ctx, const std::string& name, const TocEntry* definition) {
    const RunRules& rules = ctx.rules;
    std::string label = name;
    if (definition == nullptr) return label;
    if (rules.map_static_marks && definition->is_static) {
        label += " [";
        label += display_name(ctx.files.entries[static_cast<size_t>(definition->file_index)]);
        label += ']';
    }
    if (rules.map_pages) {
        label += " (";
        label += std::to_string(definition->page);  // (a call of printf costs more than the rest)
        label += ')';
    }
    return label;
}

class MapPrinter {
public:
    MapPrinter(RunContext& ctx, const char* column_heading)
        : ctx_(ctx), run_(ctx.run), out_(*ctx.run.out), heading_(column_heading),
          whole_(ctx.rules.map_names_whole) {}

    void heading_block() {
        begin_page(ctx_);
        emit_underline_on(ctx_);
        ctx_.run.out->write(heading_);
        emit_underline_off(ctx_);
    }

    // A name that stands for a module or a function, marked as such.
    void name(const std::string& name, SpanKind kind, int target) {
        mark_name(ctx_, whole_ || name.size() < 19 ? name.size() : 19, kind, target);
        write_column(out_, name, whole_);
    }

    void row_start(const std::string& name, SpanKind kind, int target) {
        out_.write("          ");
        this->name(name, kind, target);
    }

    // Writes the related names of a row, three to a line, and ends the row.
    template <class NameOf>
    void related(const XrefNode* list, SpanKind kind, NameOf name_of) {
        int n = 0;
        for (const XrefNode* x = list; x != nullptr; x = x->next) {
            if (n > 2) {
                n = 0;
                out_.write(continuation_start);
                run_.line_count += 1;
                if (run_.line_count + 5 > run_.page_limit) {
                    heading_block();
                    out_.write(continuation_start);
                    run_.line_count += 1;
                    n = 0;
                }
            }
            name(name_of(x->value), kind, x->value);
            ++n;
        }
        out_.put('\n');
        run_.line_count += 1;
    }

    void end_of_entry() {
        if (run_.line_count + 5 > run_.page_limit) heading_block();
    }

private:
    RunContext& ctx_;
    RunState& run_;
    FdWriter& out_;
    const char* heading_;
    bool whole_;
};

void print_module_map(RunContext& ctx, const std::vector<XrefNode*>& table,
                      const char* column_heading) {
    MapPrinter map(ctx, column_heading);
    map.heading_block();
    auto module_name = [&](int m) -> const std::string& {
        return display_name(ctx.files.entries[static_cast<size_t>(m)]);
    };
    for (int m = 0; m < ctx.files.file_count() && static_cast<size_t>(m) < table.size(); ++m) {
        const XrefNode* list = table[static_cast<size_t>(m)];
        if (list == nullptr) continue;
        map.row_start(module_name(m), SpanKind::module, m);
        map.related(list, SpanKind::module, module_name);
        map.end_of_entry();
    }
}

// How each table-of-contents entry is shown in the procedure maps, worked
// out once for both maps; and by function id, for the related names: the
// label of the first definition found of that id.
struct Labels {
    std::vector<std::string> of_entry;
    std::vector<const std::string*> of_id;
};

Labels labels_of(RunContext& ctx, const FunctionIndex& index) {
    const std::vector<TocEntry>& entries = ctx.toc.entries;
    Labels labels;
    labels.of_entry.resize(entries.size());
    labels.of_id.assign(static_cast<size_t>(ctx.toc.function_id_count) + 1, nullptr);
    std::vector<const TocEntry*> first(labels.of_id.size(), nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TocEntry& e = entries[i];
        const FunctionInfo* f = e.function_id > 0 ? index.by_id(e.function_id) : nullptr;
        if (f == nullptr) continue;
        labels.of_entry[i] = function_label(ctx, f->name, &e);
        const size_t id = static_cast<size_t>(e.function_id);
        if (id >= first.size()) continue;
        if (first[id] == nullptr || e.definition < first[id]->definition) {
            first[id] = &e;
            labels.of_id[id] = &labels.of_entry[i];
        }
    }
    return labels;
}

void print_procedure_map(RunContext& ctx, const Labels& labels,
                         XrefNode* FunctionInfo::*selected, const FunctionIndex& index,
                         const char* column_heading) {
    RunState& run = ctx.run;
    MapPrinter map(ctx, column_heading);
    map.heading_block();
    static const std::string none;
    auto label_of = [&](int id) -> const std::string& {
        const size_t i = static_cast<size_t>(id);
        return id >= 0 && i < labels.of_id.size() && labels.of_id[i] ? *labels.of_id[i] : none;
    };
    for (size_t i = 0; i < ctx.toc.entries.size(); ++i) {
        const TocEntry& e = ctx.toc.entries[i];
        if (e.function_id == 0) {
            mark_module_heading(ctx, e);
            run.out->write(e.text);
            run.line_count += 3;  // the empty line, the Module line, the empty line
        } else {
            FunctionInfo* f = index.by_id(e.function_id);
            map.row_start(labels.of_entry[i], SpanKind::definition, e.definition);
            map.related(f ? f->*selected : nullptr, SpanKind::function, label_of);
        }
        map.end_of_entry();
    }
}

}  // namespace

void print_maps(RunContext& ctx, const FunctionIndex& index) {
    emit_reset(ctx);
    ctx.marks.part = PagePart::module_map;
    ctx.run.page_title = "MODULE INTERACTION MAP";
    print_module_map(ctx, ctx.xref.module_uses,
                     "          Module Name         Uses These Modules:\n\n");
    print_module_map(ctx, ctx.xref.module_used_by,
                     "          Module Name         Is Used by These Modules:\n\n");
    ctx.run.page_title = "PROCEDURE CROSS REFERENCE MAP";
    ctx.marks.part = PagePart::procedure_map;
    const Labels labels = labels_of(ctx, index);
    print_procedure_map(ctx, labels, &FunctionInfo::calls, index,
                        "          Procedure           Uses These Procedures:\n");
    print_procedure_map(ctx, labels, &FunctionInfo::called_by, index,
                        "          Procedure Name      Is Used By These Procedures:\n");
    ctx.run.out->flush();
    eject_page(ctx);
}

void print_maps(RunContext& ctx) { print_maps(ctx, FunctionIndex(ctx)); }

}  // namespace zeb
