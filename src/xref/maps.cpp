#include "xref/maps.h"

#include <array>
#include <string>

#include "listing/page.h"
#include "listing/profiles.h"
#include "run/exit.h"
#include "run/run_context.h"
#include "xref/linking.h"

namespace zeb {

namespace {

const char continuation_start[] = "\n                              ";  // a newline, 30 blanks

// "%-19.19s "
void write_column(FdWriter& out, const std::string& name) {
    static const char blanks[] = "                    ";  // 20
    size_t n = name.size() < 19 ? name.size() : 19;
    out.write(name.data(), n);
    out.write(blanks, 20 - n);
}

void write_row_start(FdWriter& out, const std::string& name) {
    out.write("          ");
    write_column(out, name);
}

void map_heading_block(RunContext& ctx, const char* column_heading) {
    begin_page(ctx);
    emit_underline_on(ctx);
    ctx.run.out->write(column_heading);
    emit_underline_off(ctx);
}

// Writes the related names of a row, three to a line, and ends the row.
template <class NameOf>
void write_related(RunContext& ctx, const char* column_heading, const XrefNode* list,
                   NameOf name_of) {
    RunState& run = ctx.run;
    FdWriter& out = *run.out;
    int n = 0;
    for (const XrefNode* x = list; x != nullptr; x = x->next) {
        if (n > 2) {
            n = 0;
            out.write(continuation_start);
            run.line_count += 1;
            if (run.line_count + 5 > run.page_limit) {
                map_heading_block(ctx, column_heading);
                out.write(continuation_start);
                run.line_count += 1;
                n = 0;
            }
        }
        write_column(out, name_of(x->value));
        ++n;
    }
    out.put('\n');
    run.line_count += 1;
}

void print_module_map(RunContext& ctx, const std::array<XrefNode*, max_files>& table,
                      const char* column_heading) {
    RunState& run = ctx.run;
    map_heading_block(ctx, column_heading);
    auto module_name = [&](int m) -> const std::string& {
        return display_name(ctx.files.entries[static_cast<size_t>(m)]);
    };
    for (int m = 0; m < ctx.files.file_count(); ++m) {
        const XrefNode* list = table[static_cast<size_t>(m)];
        if (list == nullptr) continue;
        write_row_start(*run.out, module_name(m));
        write_related(ctx, column_heading, list, module_name);
        if (run.line_count + 5 > run.page_limit) map_heading_block(ctx, column_heading);
    }
}

void print_procedure_map(RunContext& ctx, const FunctionIndex& index,
                         XrefNode* FunctionInfo::*selected, const char* column_heading) {
    RunState& run = ctx.run;
    map_heading_block(ctx, column_heading);
    auto function_name = [&](int id) -> const std::string& {
        static const std::string none;
        FunctionInfo* f = index.by_id(id);
        return f ? f->name : none;
    };
    for (const TocEntry& e : ctx.toc.entries) {
        if (e.function_id == 0) {
            run.out->write(e.text);
            run.line_count += 3;  // the empty line, the Module line, the empty line
        } else {
            FunctionInfo* f = index.by_id(e.function_id);
            write_row_start(*run.out, function_name(e.function_id));
            write_related(ctx, column_heading, f ? f->*selected : nullptr, function_name);
        }
        if (run.line_count + 5 > run.page_limit) map_heading_block(ctx, column_heading);
    }
}

}  // namespace

void print_maps(RunContext& ctx, const FunctionIndex& index) {
    emit_reset(ctx);
    ctx.run.page_title = "MODULE INTERACTION MAP";
    print_module_map(ctx, ctx.xref.module_uses,
                     "          Module Name         Uses These Modules:\n\n");
    print_module_map(ctx, ctx.xref.module_used_by,
                     "          Module Name         Is Used by These Modules:\n\n");
    ctx.run.page_title = "PROCEDURE CROSS REFERENCE MAP";
    print_procedure_map(ctx, index, &FunctionInfo::calls,
                        "          Procedure           Uses These Procedures:\n");
    print_procedure_map(ctx, index, &FunctionInfo::called_by,
                        "          Procedure Name      Is Used By These Procedures:\n");
    ctx.run.out->flush();
    eject_page(ctx);
}

void print_maps(RunContext& ctx) { print_maps(ctx, FunctionIndex(ctx)); }

}  // namespace zeb
