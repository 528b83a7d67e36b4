#include "listing/map_rows.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "listing/document.h"
#include "listing/marks.h"
#include "listing/page.h"
#include "listing/profiles.h"
#include "model/settings.h"
#include "model/view.h"
#include "xref/maps.h"

namespace zeb {

namespace {

constexpr size_t indent = 10;        // where a row's own label starts
constexpr size_t narrow_lead = 14;   // where its list starts when no column fits beside it
constexpr size_t least_column = 20;  // as wide as the fixed columns

// The legend of the procedure maps, in parts that go on the next line
// when the page is too narrow for them.
const std::string_view legend[] = {"* static", "? one of several that may be meant",
                                   "(n) the page of the definition"};

class FilledMap {
public:
    // `widest`: the longest label the map shows.
    FilledMap(Document& doc, std::string_view name_heading, std::string_view list_heading,
              bool with_legend, size_t widest)
        : doc_(doc), page_(doc.page), name_heading_(name_heading), list_heading_(list_heading),
          with_legend_(with_legend) {
        const size_t width = static_cast<size_t>(std::max(doc.settings.options.page_width, 1));
        column_ = std::max(least_column, widest + 2);
        beside_ = indent + 2 * column_ <= width;
        lead_ = beside_ ? indent + column_ : narrow_lead;
        per_line_ = std::max<size_t>(1, width > lead_ ? (width - lead_) / column_ : 1);
        width_ = width;
    }

    void heading_block() {
        begin_page(doc_);
        FdWriter& out = *page_.out;
        emit_underline_on(doc_);
        out.repeat(' ', static_cast<int>(indent));
        out.write(name_heading_);
        if (beside_ && lead_ + list_heading_.size() <= width_) {
            out.repeat(' ', static_cast<int>(lead_ - indent - name_heading_.size()));
        } else {
            new_line();
            out.repeat(' ', static_cast<int>(lead_));
        }
        out.write(list_heading_);
        emit_underline_off(doc_);
        new_line();
        if (with_legend_) write_legend();
    }

    // A row's own label; its list follows with name().
    void row(std::string_view label, SpanKind kind, int target) {
        FdWriter& out = *page_.out;
        out.repeat(' ', static_cast<int>(indent));
        mark_name(doc_, label.size(), kind, target);
        out.write(label);
        label_size_ = label.size();
        in_line_ = 0;
    }

    void name(std::string_view label, SpanKind kind, int target) {
        FdWriter& out = *page_.out;
        if (in_line_ == 0 && !started_list_) {
            started_list_ = true;
            if (beside_) {
                out.repeat(' ', static_cast<int>(column_ - label_size_));
            } else {
                next_line_of_row();
            }
        } else if (in_line_ == per_line_) {
            next_line_of_row();
        } else {
            out.repeat(' ', static_cast<int>(column_ - last_size_));
        }
        mark_name(doc_, label.size(), kind, target);
        out.write(label);
        last_size_ = label.size();
        ++in_line_;
    }

    void end_row() {
        new_line();
        started_list_ = false;
        if (page_.line_count + 5 > page_.page_limit) heading_block();
    }

    // Text that stands between rows (a module heading), and its lines.
    void between(std::string_view text, int lines) {
        page_.out->write(text);
        page_.line_count += lines;
        if (page_.line_count + 5 > page_.page_limit) heading_block();
    }

private:
    void new_line() {
        page_.out->put('\n');
        page_.line_count += 1;
    }
    // The row goes on on the next line, after a new heading when the page is full.
    void next_line_of_row() {
        new_line();
        if (page_.line_count + 5 > page_.page_limit) heading_block();
        page_.out->repeat(' ', static_cast<int>(lead_));
        in_line_ = 0;
    }
    void write_legend() {
        FdWriter& out = *page_.out;
        size_t column = indent;
        out.repeat(' ', static_cast<int>(indent));
        for (size_t k = 0; k < std::size(legend); ++k) {
            if (k > 0 && column + 3 + legend[k].size() > width_) {
                new_line();
                out.repeat(' ', static_cast<int>(indent));
                column = indent;
            } else if (k > 0) {
                out.write("   ");
                column += 3;
            }
            out.write(legend[k]);
            column += legend[k].size();
        }
        new_line();
    }

    Document& doc_;
    PageState& page_;
    std::string_view name_heading_, list_heading_;
    bool with_legend_;
    size_t column_ = least_column, lead_ = 0, per_line_ = 1, width_ = 0;
    bool beside_ = true;
    size_t label_size_ = 0, last_size_ = 0, in_line_ = 0;
    bool started_list_ = false;
};

template <class Lists>
void print_module_map(Document& doc, const ModelView& view, Lists list_of, std::string_view list_heading) {
    // a file's path that even a line of its own cannot hold loses its start
    std::vector<std::string> names;
    for (const FileEntry& f : view.files().entries) names.push_back(fitted_title(doc, display_name(f), narrow_lead));
    auto module_name = [&](int m) -> const std::string& { return names[static_cast<size_t>(m)]; };
    size_t widest = 0;
    for (int m = 0; m < view.file_count(); ++m)
        if (list_of(m) != nullptr) widest = std::max(widest, module_name(m).size());
    for (int m = 0; m < view.file_count(); ++m)
        for (const XrefNode* x = list_of(m); x != nullptr; x = x->next)
            widest = std::max(widest, module_name(x->value).size());
    FilledMap map(doc, "Module Name", list_heading, false, widest);
    map.heading_block();
    doc.page.out->put('\n');
    doc.page.line_count += 1;
    for (int m = 0; m < view.file_count(); ++m) {
        const XrefNode* list = list_of(m);
        if (list == nullptr) continue;
        map.row(module_name(m), SpanKind::module, m);
        for (const XrefNode* x = list; x != nullptr; x = x->next)
            map.name(module_name(x->value), SpanKind::module, x->value);
        map.end_row();
    }
}

void print_procedure_map(Document& doc, const ModelView& view, const MapLabels& labels,
                         XrefNode* FunctionInfo::*selected, std::string_view name_heading,
                         std::string_view list_heading) {
    const bool callers = selected == &FunctionInfo::called_by;
    size_t widest = 0;
    for (const std::string& label : labels.of_entry) widest = std::max(widest, label.size());
    // (a use marked as one of several is one character longer)
    FilledMap map(doc, name_heading, list_heading, true, widest + 1);
    map.heading_block();
    const std::vector<TocEntry>& entries = view.entries();
    std::string scratch;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TocEntry& e = entries[i];
        if (e.function_id == 0) {
            mark_module_heading(doc, e);
            map.between(e.text, 3);  // the empty line, the Module line, the empty line
            continue;
        }
        const FunctionInfo* f = view.function(e.function_id);
        // the listing's links from a definition's name lead to its callers
        if (callers && doc.settings.rules.listing_links) mark_anchor(doc, AnchorKind::callers_row, e.definition);
        map.row(labels.of_entry[i], SpanKind::definition, e.definition);
        for (const XrefNode* x = f ? f->*selected : nullptr; x != nullptr; x = x->next) {
            // a caller that may mean this function is still that caller;
            // a name that may be one of several leads to none of them
            const int target = x->value >= 0 ? x->value : callers ? -x->value : 0;
            map.name(labels.related(view, x->value, callers, scratch), SpanKind::function, target);
        }
        map.end_row();
    }
}

}  // namespace

void print_filled_maps(Document& doc, const ModelView& view) {
    emit_reset(doc);
    DocumentMarks& marks = doc.model.marks;
    marks.part = PagePart::module_map;
    doc.page.page_title = "MODULE INTERACTION MAP";
    print_module_map(doc, view, [&](int m) { return view.uses(m); }, "Uses These Modules:");
    print_module_map(doc, view, [&](int m) { return view.used_by(m); }, "Is Used by These Modules:");
    doc.page.page_title = "PROCEDURE CROSS REFERENCE MAP";
    marks.part = PagePart::procedure_map;
    const MapLabels labels = map_labels(view);
    print_procedure_map(doc, view, labels, &FunctionInfo::calls, "Procedure", "Uses These Procedures:");
    print_procedure_map(doc, view, labels, &FunctionInfo::called_by, "Procedure Name",
                        "Is Used By These Procedures:");
    doc.page.out->flush();
    eject_page(doc);
}

}  // namespace zeb
