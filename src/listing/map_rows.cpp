#include "listing/map_rows.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "listing/document.h"
#include "listing/marks.h"
#include "listing/page.h"
#include "listing/profiles.h"
#include "model/settings.h"
#include "model/view.h"
#include "platform/quiet_thread.h"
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

// Where the columns of a map stand on a page of `width`, for labels of at
// most `widest` characters.
struct Columns {
    Columns(size_t width, size_t widest) : width(width) {
        column = std::max(least_column, widest + 2);
        beside = indent + 2 * column <= width;
        lead = beside ? indent + column : narrow_lead;
        per_line = std::max<size_t>(1, width > lead ? (width - lead) / column : 1);
    }
    size_t width;
    size_t column = least_column, lead = 0, per_line = 1;
    bool beside = true;
};

// Rows of a map made apart from the pages (on any thread): their text, where
// each of its lines ends, and the names and anchors in it that the PDF
// links, by their offsets in the text. The pages are put around them after.
struct MapText {
    struct Line {
        size_t end;  // the offset after its last byte
        int counts;  // the lines of the page it takes
    };
    struct Mark {
        size_t offset;
        uint32_t length;
        SpanKind kind;
        int target;
        bool bold;
        bool anchor;  // an anchor of `anchor_kind` at `offset`, not a name
        AnchorKind anchor_kind;
    };
    std::string text;
    std::vector<Line> lines;
    std::vector<Mark> marks;
    bool marked = false;  // whether the marks are recorded (the PDF's run)

    void clear() {
        text.clear();
        lines.clear();
        marks.clear();
    }
};

// Writes rows into a MapText as the columns place them.
class RowMaker {
public:
    RowMaker(const Columns& columns, MapText& out) : c_(columns), out_(out) {}

    // A row's own label; its list follows with name().
    void row(std::string_view label, SpanKind kind, int target) {
        pad(indent);
        mark(label.size(), kind, target);
        out_.text += label;
        label_size_ = label.size();
        in_line_ = 0;
        started_list_ = false;
    }

    void name(std::string_view label, SpanKind kind, int target) {
        if (in_line_ == 0 && !started_list_) {
            started_list_ = true;
            if (c_.beside) {
                pad(c_.column - label_size_);
            } else {
                next_line_of_row();
            }
        } else if (in_line_ == c_.per_line) {
            next_line_of_row();
        } else {
            pad(c_.column - last_size_);
        }
        mark(label.size(), kind, target);
        out_.text += label;
        last_size_ = label.size();
        ++in_line_;
    }

    void end_row() { end_line(1); }

    // Text that stands between rows (a module heading), taking `lines`
    // lines of the page at once: no heading comes inside it.
    void between(std::string_view text, int lines) {
        out_.text += text;
        end_line(lines, false);
    }

    void anchor(AnchorKind kind, int target) {
        if (out_.marked) out_.marks.push_back({out_.text.size(), 0, SpanKind::function, target, false, true, kind});
    }
    // A name that is written `before` bytes on from here.
    void mark_ahead(size_t before, size_t length, SpanKind kind, int target, bool bold) {
        if (out_.marked && length > 0)
            out_.marks.push_back({out_.text.size() + before, static_cast<uint32_t>(length), kind, target, bold,
                                  false, AnchorKind{}});
    }

private:
    void pad(size_t n) { out_.text.append(n, ' '); }
    void mark(size_t length, SpanKind kind, int target) { mark_ahead(0, length, kind, target, false); }
    void end_line(int counts, bool newline = true) {
        if (newline) out_.text += '\n';
        out_.lines.push_back({out_.text.size(), counts});
    }
    // The row goes on on the next line (after a new heading when the page
    // is full: the pages put it there).
    void next_line_of_row() {
        end_line(1);
        pad(c_.lead);
        in_line_ = 0;
    }

    const Columns& c_;
    MapText& out_;
    size_t label_size_ = 0, last_size_ = 0, in_line_ = 0;
    bool started_list_ = false;
};

// Puts the rows made apart on the pages: a heading block at the top of
// every page, and a new page once a line leaves fewer than five on it.
class MapPages {
public:
    MapPages(Document& doc, const Columns& columns, std::string_view name_heading,
             std::string_view list_heading, bool with_legend)
        : doc_(doc), page_(doc.page), c_(columns), name_heading_(name_heading), list_heading_(list_heading),
          with_legend_(with_legend) {}

    void heading_block() {
        begin_page(doc_);
        FdWriter& out = *page_.out;
        emit_underline_on(doc_);
        out.repeat(' ', static_cast<int>(indent));
        out.write(name_heading_);
        if (c_.beside && c_.lead + list_heading_.size() <= c_.width) {
            out.repeat(' ', static_cast<int>(c_.lead - indent - name_heading_.size()));
        } else {
            new_line();
            out.repeat(' ', static_cast<int>(c_.lead));
        }
        out.write(list_heading_);
        emit_underline_off(doc_);
        new_line();
        if (with_legend_) write_legend();
    }

    void new_line() {
        page_.out->put('\n');
        page_.line_count += 1;
    }

    // The lines of `t` in order, with a heading block after each line that
    // leaves the page too full; the marks where their bytes went.
    void put(const MapText& t) {
        size_t from = 0, mark = 0;
        size_t line = 0;
        while (line < t.lines.size()) {
            // the lines before the next heading block: up to the one that
            // fills the page, or all that are left
            size_t last = line;
            int count = page_.line_count + t.lines[last].counts;
            while (count + 5 <= page_.page_limit && last + 1 < t.lines.size()) {
                ++last;
                count += t.lines[last].counts;
            }
            const size_t to = t.lines[last].end;
            const uint64_t base = page_.out->position() - from;
            for (; mark < t.marks.size() && t.marks[mark].offset < to; ++mark) place(t.marks[mark], base);
            page_.out->write(std::string_view(t.text).substr(from, to - from));
            page_.line_count = count;
            from = to;
            line = last + 1;
            if (page_.line_count + 5 > page_.page_limit) heading_block();
        }
    }

private:
    void place(const MapText::Mark& m, uint64_t base) {
        if (m.anchor) {
            record_anchor_at(doc_, base + m.offset, m.anchor_kind, m.target);
        } else {
            record_span_at(doc_, base + m.offset, m.length, m.kind, m.target, m.bold);
        }
    }
    void write_legend() {
        FdWriter& out = *page_.out;
        size_t column = indent;
        out.repeat(' ', static_cast<int>(indent));
        for (size_t k = 0; k < std::size(legend); ++k) {
            if (k > 0 && column + 3 + legend[k].size() > c_.width) {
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
    const Columns& c_;
    std::string_view name_heading_, list_heading_;
    bool with_legend_;
};

// Rows 0 to n-1, made by make(i, maker) in parts and put on the pages in
// order. Where there are many, the helper threads make the parts while
// this one puts those made before on the pages; a part waits in one of a
// few slots until it is on them, and a thread ahead by all the slots waits.
// The thread that puts makes the next part itself when no one has taken it.
template <class Make>
void put_rows(Document& doc, MapPages& pages, const Columns& columns, size_t n, Make make) {
    constexpr size_t rows_a_part = 2048;
    const size_t count = (n + rows_a_part - 1) / rows_a_part;
    const unsigned helpers = count > 1 ? doc.settings.rules.linking_threads : 0;
    struct Slot {
        MapText text;
        size_t part = SIZE_MAX;  // the part it holds once made
    };
    std::vector<Slot> slots(2 * (size_t{helpers} + 1));
    for (Slot& slot : slots) slot.text.marked = doc.model.marks.enabled;
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;  // the next part to make
    size_t put = 0;   // the parts on the pages
    auto make_part = [&](size_t p) {
        Slot& slot = slots[p % slots.size()];
        slot.text.clear();
        RowMaker maker(columns, slot.text);
        for (size_t i = p * rows_a_part, end = std::min(n, i + rows_a_part); i < end; ++i) make(i, maker);
    };
    auto maker = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return next >= count || next < put + slots.size(); });
            if (next >= count) return;
            const size_t p = next++;
            lock.unlock();
            make_part(p);
            lock.lock();
            slots[p % slots.size()].part = p;
            changed.notify_all();
        }
    };
    auto putter = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (size_t p = 0; p < count; ++p) {
            Slot& slot = slots[p % slots.size()];
            if (next == p) {
                ++next;
                lock.unlock();
                make_part(p);
                lock.lock();
                slot.part = p;
            }
            changed.wait(lock, [&] { return slot.part == p; });
            lock.unlock();
            pages.put(slot.text);
            lock.lock();
            slot.part = SIZE_MAX;
            put = p + 1;
            changed.notify_all();
        }
    };
    if (helpers == 0) return putter();
    std::atomic<bool> putting{false};
    run_together(helpers, [&] {
        if (!putting.exchange(true)) putter();
        else maker();
    });
}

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
    const Columns columns(static_cast<size_t>(std::max(doc.settings.options.page_width, 1)), widest);
    MapPages pages(doc, columns, "Module Name", list_heading, false);
    pages.heading_block();
    pages.new_line();
    put_rows(doc, pages, columns, static_cast<size_t>(view.file_count()), [&](size_t i, RowMaker& map) {
        const int m = static_cast<int>(i);
        const XrefNode* list = list_of(m);
        if (list == nullptr) return;
        map.row(module_name(m), SpanKind::module, m);
        for (const XrefNode* x = list; x != nullptr; x = x->next)
            map.name(module_name(x->value), SpanKind::module, x->value);
        map.end_row();
    });
}

void print_procedure_map(Document& doc, const ModelView& view, const MapLabels& labels,
                         XrefNode* FunctionInfo::*selected, std::string_view name_heading,
                         std::string_view list_heading) {
    const bool callers = selected == &FunctionInfo::called_by;
    size_t widest = 0;
    for (const std::string& label : labels.of_entry) widest = std::max(widest, label.size());
    // (a use marked as one of several is one character longer)
    const Columns columns(static_cast<size_t>(std::max(doc.settings.options.page_width, 1)), widest + 1);
    MapPages pages(doc, columns, name_heading, list_heading, true);
    pages.heading_block();
    const std::vector<TocEntry>& entries = view.entries();
    const bool anchors = callers && doc.settings.rules.listing_links;
    put_rows(doc, pages, columns, entries.size(), [&](size_t i, RowMaker& map) {
        const TocEntry& e = entries[i];
        if (e.function_id == 0) {
            const HeadingName name = module_name_in_heading(doc, e);
            if (name.length > 0) map.mark_ahead(name.offset, name.length, SpanKind::module, e.file_index, true);
            map.between(e.text, 3);  // the empty line, the Module line, the empty line
            return;
        }
        const FunctionInfo* f = view.function(e.function_id);
        // the listing's links from a definition's name lead to its callers
        if (anchors) map.anchor(AnchorKind::callers_row, e.definition);
        map.row(labels.of_entry[i], SpanKind::definition, e.definition);
        thread_local std::string scratch;
        for (const XrefNode* x = f ? f->*selected : nullptr; x != nullptr; x = x->next) {
            // a caller that may mean this function is still that caller;
            // a name that may be one of several leads to none of them
            const int target = x->value >= 0 ? x->value : callers ? -x->value : 0;
            map.name(labels.related(view, x->value, callers, scratch), SpanKind::function, target);
        }
        map.end_row();
    });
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
