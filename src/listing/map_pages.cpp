/*
 * Prints the module and procedure maps in fixed columns, unless the run's rules ask for filled
 * rows, when print_filled_maps does the work. The view supplies the lists, and MapPrinter lays
 * each one out as a row: ten blanks, a 20-column label, then up to three related names a line. The
 * row code raises the shared PageState's line_count with the newlines it writes, as page breaks
 * are decided from that count. Marks are placed by the output's position, so a name is marked
 * before it is written.
 */
#include "listing/map_pages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "listing/document.h"
#include "listing/map_rows.h"
#include "listing/marks.h"
#include "listing/page.h"
#include "listing/profiles.h"
#include "model/settings.h"
#include "model/view.h"
#include "xref/maps.h"

namespace zeb {

namespace {

const char continuation_start[] = "\n                              ";  // a newline, 30 blanks

// "%-19.19s ": the columns of 20 of the maps whose rows are not filled.
void write_column(FdWriter& out, const std::string& name) {
    static const char blanks[] = "                    ";  // 20
    // A name of 5 characters gets 15 blanks; one of 19 or more is cut to 19 and gets a single
    // blank, so neighbours never touch.
    const size_t n = std::min<size_t>(name.size(), 19);
    out.write(name.data(), n);
    out.write(blanks, n < 19 ? 20 - n : 1);
}

// out_ is bound when the printer is made, so the document's output must stay the same while a
// MapPrinter lives.
class MapPrinter {
public:
    MapPrinter(Document& doc, const char* column_heading)
        : doc_(doc), page_(doc.page), out_(*doc.page.out), heading_(column_heading) {}

    void heading_block() {
        begin_page(doc_);
        emit_underline_on(doc_);
        doc_.page.out->write(heading_);
        emit_underline_off(doc_);
    }

    // A name that stands for a module or a function, marked as such.
    void name(const std::string& name, SpanKind kind, int target) {
        // The length is capped at 19 as in write_column, so that the mark covers just the
        // characters printed, not the padding.
        mark_name(doc_, std::min<size_t>(name.size(), 19), kind, target);
        write_column(out_, name);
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
            // The break comes before a fourth name, not after the third: 7 names make lines of 3,
            // 3 and 1, and a list of exactly 3 leaves no empty continuation line.
            if (n > 2) {
                n = 0;
                out_.write(continuation_start);
                page_.line_count += 1;
                // With a page_limit of 60, a count of 55 stays on the page and 56 starts a new
                // one. The 30 blanks are then written again to bring the row back to its list
                // column below the heading.
                if (page_.line_count + 5 > page_.page_limit) {
                    heading_block();
                    out_.write(continuation_start);
                    page_.line_count += 1;
                    n = 0;
                }
            }
            name(name_of(x->value), kind, x->value);
            ++n;
        }
        out_.put('\n');
        page_.line_count += 1;
    }

    void end_of_entry() {
        if (page_.line_count + 5 > page_.page_limit) heading_block();
    }

private:
    Document& doc_;
    PageState& page_;
    FdWriter& out_;
    const char* heading_;
};

template <class Lists>
void print_module_map(Document& doc, const ModelView& view, Lists list_of,
                      const char* column_heading) {
    MapPrinter map(doc, column_heading);
    map.heading_block();
    auto module_name = [&](int m) -> const std::string& {
        return display_name(view.files().entries[static_cast<size_t>(m)]);
    };
    for (int m = 0; m < view.file_count(); ++m) {
        const XrefNode* list = list_of(m);
        if (list == nullptr) continue;
        map.row_start(module_name(m), SpanKind::module, m);
        map.related(list, SpanKind::module, module_name);
        map.end_of_entry();
    }
}

void print_procedure_map(Document& doc, const ModelView& view, const MapLabels& labels,
                         XrefNode* FunctionInfo::*selected, const char* column_heading) {
    PageState& page = doc.page;
    MapPrinter map(doc, column_heading);
    map.heading_block();
    auto label_of = [&](int id) -> const std::string& { return labels.of_function(id); };
    const std::vector<TocEntry>& entries = view.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TocEntry& e = entries[i];
        // A function_id of 0 stands for a module heading, whose text is written as it is.
        if (e.function_id == 0) {
            mark_module_heading(doc, e);
            page.out->write(e.text);
            page.line_count += 3;  // the empty line, the Module line, the empty line
        } else {
            const FunctionInfo* f = view.function(e.function_id);
            map.row_start(labels.of_entry[i], SpanKind::definition, e.definition);
            // An entry without a FunctionInfo still gets its row, with an empty list.
            map.related(f ? f->*selected : nullptr, SpanKind::function, label_of);
        }
        map.end_of_entry();
    }
}

}  // namespace

void print_maps(Document& doc, const ModelView& view) {
    // print_filled_maps does its own reset, flush and page eject, so nothing below may run after
    // it.
    if (doc.settings.rules.map_rows_filled) return print_filled_maps(doc, view);
    emit_reset(doc);
    DocumentMarks& marks = doc.model.marks;
    // Set before the first heading block, because mark_page copies the part into the record of
    // each page outside the spool.
    marks.part = PagePart::module_map;
    doc.page.page_title = "MODULE INTERACTION MAP";
    print_module_map(doc, view, [&](int m) { return view.uses(m); },
                     "          Module Name         Uses These Modules:\n\n");
    print_module_map(doc, view, [&](int m) { return view.used_by(m); },
                     "          Module Name         Is Used by These Modules:\n\n");
    doc.page.page_title = "PROCEDURE CROSS REFERENCE MAP";
    marks.part = PagePart::procedure_map;
    const MapLabels labels = map_labels(view);
    print_procedure_map(doc, view, labels, &FunctionInfo::calls,
                        "          Procedure           Uses These Procedures:\n");
    print_procedure_map(doc, view, labels, &FunctionInfo::called_by,
                        "          Procedure Name      Is Used By These Procedures:\n");
    doc.page.out->flush();
    eject_page(doc);
}

}  // namespace zeb
