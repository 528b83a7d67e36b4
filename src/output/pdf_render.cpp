#include "output/pdf_render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <exception>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "output/pdf_fonts.h"
#include "output/pdf_highlight.h"
#include "output/pdf_page_queue.h"
#include "output/pdf_targets.h"
#include "model/settings.h"
#include "model/view.h"
#include "platform/file_io.h"
#include "platform/quiet_thread.h"
#include "version.h"

namespace zeb {

namespace {

// A character the font lacks, drawn apart from the glyphs.
struct Missing {
    unsigned style;
    char32_t ch;
    double x, y;
};

// What cairo is told to draw on a page, worked out beforehand.
struct PreparedPage {
    int number = 0;
    std::array<std::vector<cairo_glyph_t>, 4> glyphs;  // by style
    std::vector<Missing> missing;
    std::vector<std::string> links;  // the attributes of cairo's link tags
    std::vector<std::string> anchors;  // the attributes of its named destinations
};

// One line of a page: where it starts in the page's text, and its bytes.
struct Row {
    size_t start = 0;
    std::string_view text;
};

// The page's lines, without the blank ones at its end.
std::vector<Row> rows_of(std::string_view page) {
    std::vector<Row> rows;
    size_t start = 0;
    // The test includes page.size() so that the piece after a last newline becomes a row too:
    // "a\nb\n" gives rows starting at 0 and 2 and an empty one at 4. The rows are views, so the
    // page's text must outlive them.
    while (start <= page.size()) {
        size_t nl = page.find('\n', start);
        size_t end = nl == std::string_view::npos ? page.size() : nl;
        rows.push_back(Row{start, page.substr(start, end - start)});
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    while (!rows.empty() && !holds_text(rows.back().text)) rows.pop_back();
    return rows;
}

// Blanks at the end draw nothing, so they are left out of the count of cells.
int printed_width(const std::vector<Cell>& cells) {
    size_t n = cells.size();
    while (n > 0 && cells[n - 1].ch == U' ') --n;
    return static_cast<int>(n);
}

// Where cairo writes the PDF, in many small pieces: through a buffer. A
// failed write is only kept in the writer's state: cairo 1.16 passes a write
// error on to the surface's status only at times, and can crash finishing a
// surface whose stream failed early. What follows a failure is dropped.
cairo_status_t write_to(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<FdWriter*>(closure)->write(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Rows and columns count from 0 and lie inside the margin: with an advance of 6, column 10 starts
// at 28 + 60 = 88. run() replaces these defaults before any page is prepared.
struct Geometry {
    double size = 8;
    double advance = 0.6;  // of one column, in points
    double line = 8.8;     // height of a row
    double ascent = 7;
    double x(size_t column) const { return page_margin + static_cast<double>(column) * advance; }
    double top(size_t row) const { return page_margin + static_cast<double>(row) * line; }
};

class Renderer {
public:
    Renderer(const PdfJob& job, const MonoFonts& fonts)
        : view_(*job.view), fd_(job.document_fd), layout_(job.layout), fonts_(fonts),
          settings_(job.settings) {}

    // A PdfResult; *error: the errno of a write that failed.
    int run(int out_fd, int* error);

private:
    void measure(int& columns, int& rows);
    // in the second thread
    // fills `out`, whose vectors keep their room
    void prepare(const PrintedPage& page, const Targets& targets, PreparedPage& out);
    unsigned long glyph_of(unsigned style, char32_t ch);
    void place_row(PreparedPage& out, size_t row, const std::vector<Cell>& cells,
                   const std::vector<unsigned>& styles);
    // in the thread that owns cairo
    void draw(cairo_t* cr, const PreparedPage& page);
    void draw_pages(cairo_t* cr, const Targets& targets);
    cairo_font_face_t* fallback_for(char32_t ch);
    void add_outline(cairo_surface_t* surface, const Targets& targets);
    // the spans and the anchors at their offsets in the document, in order
    void place_spans();
    void place_anchors(Targets& targets);
    std::vector<SpanMark> spans_in(const PageRange& range) const;

    const ModelView& view_;
    int fd_;
    const DocumentLayout& layout_;
    const MonoFonts& fonts_;
    const PdfSettings& settings_;
    std::vector<PrintedPage> pages_;
    std::vector<SpanMark> spans_;
    std::vector<AnchorMark> anchors_;
    Geometry g_;
    // References taken in run() and given back at its end; both threads use them.
    std::array<cairo_scaled_font_t*, 4> scaled_{};
    // glyph index + 1 of the ASCII characters (0: not looked up), the others
    struct GlyphCache {
        // A character without a glyph has index 0 and is stored as 1, so it is not looked up again
        // either.
        std::array<unsigned long, 128> ascii{};
        std::unordered_map<char32_t, unsigned long> other;
    };
    std::array<GlyphCache, 4> glyph_cache_;
    std::unordered_map<char32_t, cairo_font_face_t*> fallbacks_;  // null: none has it
    ListingHighlighter highlighter_;
    // Starts at -1 so that the first listing page begins a file in the highlighter.
    int highlighted_file_ = -1;
};

// Every page is read once before any is drawn, for the one size of type
// that fits them all: in parts on the helper threads, as the pages are
// many in a large project and the drawing waits for the size.
void Renderer::measure(int& columns, int& rows) {
    const std::vector<PageRange> ranges = split_pages(view_.marks().pages, layout_);
    std::vector<char> printed(ranges.size());
    std::mutex mutex;
    parallel_for(ranges.size(), helper_threads(), [&](size_t begin, size_t end) {
        int most_rows = 0, most_columns = 0;
        for (size_t i = begin; i < end; ++i) {
            const std::string text = read_range(fd_, ranges[i].begin, ranges[i].end);
            if (!holds_text(text)) continue;  // a sheet the printer would leave empty
            printed[i] = 1;
            const std::vector<Row> page_rows = rows_of(text);
            most_rows = std::max(most_rows, static_cast<int>(page_rows.size()));
            for (const Row& r : page_rows)
                most_columns = std::max(most_columns, static_cast<int>(printed_columns(r.text)));
        }
        std::lock_guard<std::mutex> lock(mutex);
        rows = std::max(rows, most_rows);
        columns = std::max(columns, most_columns);
    });
    int number = 0;
    for (size_t i = 0; i < ranges.size(); ++i)
        if (printed[i]) pages_.push_back(PrintedPage{ranges[i], ++number});
}

namespace {

// The marks at their offsets in the document, in order (the listing's only
// where the document holds it).
template <class Mark>
std::vector<Mark> placed(const std::vector<Mark>& marks, const DocumentLayout& layout) {
    std::vector<Mark> placed;
    for (const Mark& m : marks) {
        if (m.stream == DocStream::spool && !layout.has_listing) continue;
        placed.push_back(m);
        placed.back().offset = document_offset(layout, m.stream, m.offset);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Mark& a, const Mark& b) { return a.offset < b.offset; });
    return placed;
}

// The first of marks in order at `offset` or after it.
template <class Mark>
typename std::vector<Mark>::const_iterator first_from(const std::vector<Mark>& marks, uint64_t offset) {
    return std::lower_bound(marks.begin(), marks.end(), offset,
                            [](const Mark& m, uint64_t at) { return m.offset < at; });
}

}  // namespace

void Renderer::place_spans() { spans_ = placed(view_.marks().spans, layout_); }

// The anchors at their offsets in the document, in order; those on printed
// pages are the destinations links may lead to.
void Renderer::place_anchors(Targets& targets) {
    anchors_ = placed(view_.marks().anchors, layout_);
    for (const PrintedPage& p : pages_)
        for (auto a = first_from(anchors_, p.range.begin); a != anchors_.end() && a->offset < p.range.end; ++a)
            targets.add_anchor(*a);
}

std::vector<SpanMark> Renderer::spans_in(const PageRange& range) const {
    auto first = first_from(spans_, range.begin);
    std::vector<SpanMark> found;
    for (auto s = first; s != spans_.end() && s->offset < range.end; ++s) {
        found.push_back(*s);
        found.back().offset -= range.begin;
    }
    return found;
}

unsigned long Renderer::glyph_of(unsigned style, char32_t ch) {
    GlyphCache& cache = glyph_cache_[style & 3];
    if (ch < cache.ascii.size() && cache.ascii[ch] != 0) return cache.ascii[ch] - 1;
    auto known = cache.other.find(ch);
    if (known != cache.other.end()) return known->second;
    std::string text;
    append_utf8(text, ch);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // Index 0 is the font's missing glyph. It is also the answer when the conversion fails, and
    // place_row then treats the character as missing.
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled_[style & 3], 0, 0, text.data(),
                                         static_cast<int>(text.size()), &glyphs, &count, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count > 0)
        index = glyphs[0].index;
    // Called on every path, since cairo_glyph_free accepts null.
    cairo_glyph_free(glyphs);
    if (ch < cache.ascii.size()) cache.ascii[ch] = index + 1;
    else cache.other[ch] = index;
    return index;
}

void Renderer::place_row(PreparedPage& out, size_t row, const std::vector<Cell>& cells,
                         const std::vector<unsigned>& styles) {
    // cairo places glyphs by their baseline, which lies one ascent below the top of the row.
    const double y = g_.top(row) + g_.ascent;
    const size_t n = static_cast<size_t>(printed_width(cells));
    for (size_t c = 0; c < n; ++c) {
        if (cells[c].ch == U' ') continue;
        unsigned style = styles[c] & 3;
        unsigned long glyph = glyph_of(style, cells[c].ch);
        if (glyph == 0) out.missing.push_back({style, cells[c].ch, g_.x(c), y});
        else out.glyphs[style].push_back(cairo_glyph_t{glyph, g_.x(c), y});
    }
}

void Renderer::draw(cairo_t* cr, const PreparedPage& page) {
    std::string dest = "name='p" + std::to_string(page.number) + "'";
    cairo_tag_begin(cr, CAIRO_TAG_DEST, dest.c_str());
    cairo_tag_end(cr, CAIRO_TAG_DEST);
    for (const std::string& anchor : page.anchors) {
        cairo_tag_begin(cr, CAIRO_TAG_DEST, anchor.c_str());
        cairo_tag_end(cr, CAIRO_TAG_DEST);
    }
    for (const std::string& link : page.links) {
        cairo_tag_begin(cr, CAIRO_TAG_LINK, link.c_str());
        cairo_tag_end(cr, CAIRO_TAG_LINK);
    }
    // All glyphs of a style at once: cairo's cost is in the calls, not the glyphs.
    for (unsigned style = 0; style < 4; ++style) {
        const std::vector<cairo_glyph_t>& glyphs = page.glyphs[style];
        if (glyphs.empty()) continue;
        cairo_set_scaled_font(cr, scaled_[style]);
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    // A character the font lacks comes from a font that has it, narrowed to
    // one column; set as text, it keeps its meaning for a reader that copies
    // or searches the text. Without such a font it prints as a box.
    std::string text;
    for (const Missing& m : page.missing) {
        text.clear();
        append_utf8(text, m.ch);
        cairo_move_to(cr, m.x, m.y);
        if (cairo_font_face_t* face = fallback_for(m.ch)) {
            cairo_set_font_face(cr, face);
            cairo_set_font_size(cr, g_.size);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, text.c_str(), &extents);
            double narrow = extents.x_advance > g_.advance ? g_.advance / extents.x_advance : 1.0;
            cairo_matrix_t matrix;
            cairo_matrix_init_scale(&matrix, g_.size * narrow, g_.size);
            cairo_set_font_matrix(cr, &matrix);
        } else {
            cairo_set_scaled_font(cr, scaled_[m.style]);
        }
        cairo_show_text(cr, text.c_str());
    }
}

cairo_font_face_t* Renderer::fallback_for(char32_t ch) {
    auto known = fallbacks_.find(ch);
    if (known != fallbacks_.end()) return known->second;
    cairo_font_face_t* face = fallback_face(ch);
    // A null result is kept too, so the font search runs once for each character. The key has no
    // style, so a substitute looks the same in bold and italic text.
    fallbacks_[ch] = face;
    return face;
}

void Renderer::prepare(const PrintedPage& page, const Targets& targets, PreparedPage& out) {
    out.number = page.number;
    for (auto& g : out.glyphs) g.clear();
    out.missing.clear();
    out.links.clear();
    out.anchors.clear();
    const PageMark& mark = view_.marks().pages[page.range.mark];

    const bool listing = mark.part == PagePart::listing;
    if (listing && mark.file_index != highlighted_file_) {
        highlighter_.begin_file();
        highlighted_file_ = mark.file_index;
    }
    const std::string text = read_range(fd_, page.range.begin, page.range.end);
    const uint64_t title = document_offset(layout_, mark.stream, mark.title_offset) - page.range.begin;
    const size_t body = static_cast<size_t>(page.range.body - page.range.begin);
    const std::vector<SpanMark> spans = spans_in(page.range);
    auto anchor = first_from(anchors_, page.range.begin);
    std::vector<Cell> cells;
    std::vector<unsigned> styles;
    std::vector<Row> rows = rows_of(text);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        lay_out_line(row.text, cells);
        styles.assign(cells.size(), plain);
        if (listing && settings_.highlight && row.start >= body)
            highlighter_.style_row(row.text, view_.settings.options.number_lines != 0, cells, styles);
        const size_t row_end = row.start + row.text.size();
        auto in = [&](const Cell& c, uint64_t from, uint64_t length) {
            uint64_t at = row.start + c.byte;
            return at >= from && at < from + length;
        };
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].struck) styles[c] |= bold;
            if (mark.title_length != 0 && in(cells[c], title, mark.title_length)) styles[c] |= bold;
        }
        // the anchors of the row: where it stands on the page
        for (; anchor != anchors_.end() && anchor->offset < page.range.end &&
               anchor->offset - page.range.begin <= row_end;
             ++anchor)
            out.anchors.push_back("name='" + Targets::anchor_name(anchor->kind, anchor->target) + "' x=" +
                                  std::to_string(g_.x(0)) + " y=" + std::to_string(g_.top(r)));
        for (const SpanMark& s : spans) {
            if (s.offset < row.start || s.offset >= row_end) continue;
            size_t first = cells.size(), last = 0;
            for (size_t c = 0; c < cells.size(); ++c) {
                if (!in(cells[c], s.offset, s.length)) continue;
                first = std::min(first, c);
                last = c;
                if (s.bold) styles[c] |= bold;
            }
            const std::string dest = targets.destination(s);
            if (first > last || dest.empty()) continue;
            out.links.push_back("rect=[" + std::to_string(g_.x(first)) + " " +
                                std::to_string(g_.top(r)) + " " +
                                std::to_string(static_cast<double>(last - first + 1) * g_.advance) +
                                " " + std::to_string(g_.line) + "] dest='" + dest + "'");
        }
        place_row(out, r, cells, styles);
    }
}

void Renderer::draw_pages(cairo_t* cr, const Targets& targets) {
    // The pages are prepared on a thread of their own while the ones
    // before are drawn; under a limit of memory, or without a thread, one
    // after the other on this one.
    auto one_by_one = [&] {
        PreparedPage prepared;
        for (const PrintedPage& page : pages_) {
            prepare(page, targets, prepared);
            draw(cr, prepared);
            cairo_show_page(cr);
        }
    };
    if (memory_limited()) return one_by_one();
    PageQueue<PreparedPage> queue;
    std::exception_ptr failure;
    std::thread preparer;
    try {
        preparer = start_quiet_thread([&] {
            try {
                // The thread's own data of the libraries are made now, while
                // there is memory, not when a failed allocation is caught.
                (void)std::uncaught_exceptions();
                for (const PrintedPage& page : pages_) {
                    PreparedPage prepared = queue.spare();
                    prepare(page, targets, prepared);
                    if (!queue.push(std::move(prepared))) break;
                }
            } catch (...) {
                failure = std::current_exception();
            }
            queue.finish();
        });
    } catch (const std::system_error&) {
        return one_by_one();
    }
    try {
        PreparedPage page;
        while (queue.pop(page)) {
            draw(cr, page);
            cairo_show_page(cr);
        }
    } catch (...) {
        queue.stop();
        preparer.join();
        throw;
    }
    preparer.join();
    if (failure) std::rethrow_exception(failure);
}

void Renderer::add_outline(cairo_surface_t* surface, const Targets& targets) {
    auto first_of = [&](PagePart part) {
        for (const PrintedPage& p : pages_)
            if (view_.marks().pages[p.range.mark].part == part) return p.number;
        return 0;
    };
    auto add = [&](int parent, const std::string& name, int page, int flags = 0) {
        std::string link = "page=" + std::to_string(page);
        return cairo_pdf_surface_add_outline(surface, parent, to_utf8(name).c_str(),
                                             link.c_str(),
                                             static_cast<cairo_pdf_outline_flags_t>(flags));
    };
    const int root = CAIRO_PDF_OUTLINE_ROOT;
    if (int p = first_of(PagePart::toc)) add(root, "Table of Contents", p);
    if (int p = first_of(PagePart::module_map)) add(root, "Module Interaction Map", p);
    if (int p = first_of(PagePart::procedure_map)) add(root, "Procedure Cross Reference Map", p);
    int listing_page = first_of(PagePart::listing);
    if (listing_page == 0) return;
    int listing = add(root, "Listing", listing_page, CAIRO_PDF_OUTLINE_FLAG_OPEN);
    // the definitions of each file in the order they were found, sorted
    // out by file in one pass (a project has thousands of files)
    const size_t files = settings_.file_names.size();
    const std::vector<std::vector<size_t>> by_file = view_.definitions_by_file();
    for (size_t f = 0; f < files; ++f) {
        int page = targets.module_page(static_cast<int>(f));
        if (page == 0) continue;
        int module = add(listing, settings_.file_names[f], page);
        for (size_t d : by_file[f]) {
            int at = targets.entry_page(view_.definition(d));
            if (at != 0) add(module, std::string(view_.name(d)), at);
        }
    }
}

int Renderer::run(int out_fd, int* error) {
    int columns = 0, rows = 0;
    measure(columns, rows);
    place_spans();

    FdWriter to(out_fd, Sink::standard_output, OnError::keep_state);
    // a PDF of more than a few pages is written by a thread of the writer's
    // own, not by the one that owns cairo (under a limit of memory, by this one)
    if (!memory_limited()) to.write_in_background(size_t{1} << 20, size_t{1} << 20);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        write_to, &to, settings_.paper.width, settings_.paper.height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                   to_utf8(settings_.title).c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "zeb " ZEB_VERSION);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE,
                                   settings_.create_date.c_str());
    cairo_t* cr = cairo_create(surface);

    // the width of a column, from the font at size 1
    cairo_set_font_face(cr, fonts_.face(plain));
    cairo_set_font_size(cr, 1.0);
    cairo_text_extents_t one;
    cairo_text_extents(cr, "M", &one);
    // the page's width, where the rules keep every line within it: the same
    // type on every page whatever its lines
    if (view_.settings.rules.pdf_type_for_page_width)
        columns = std::max(columns, view_.settings.options.page_width);
    g_.size = fit_font_size(settings_.paper, columns, rows, one.x_advance);
    g_.advance = g_.size * one.x_advance;
    g_.line = g_.size * line_spacing;
    cairo_font_extents_t font;
    cairo_set_font_size(cr, g_.size);
    cairo_font_extents(cr, &font);
    g_.ascent = font.ascent;
    for (unsigned style = 0; style < 4; ++style) {
        cairo_set_font_face(cr, fonts_.face(style));
        cairo_set_font_size(cr, g_.size);
        scaled_[style] = cairo_scaled_font_reference(cairo_get_scaled_font(cr));
    }
    cairo_set_source_rgb(cr, 0, 0, 0);

    Targets targets(view_, pages_);
    place_anchors(targets);
    // cairo writes the structure a link needs only inside a structure element
    cairo_tag_begin(cr, "Document", "");
    draw_pages(cr, targets);
    cairo_tag_end(cr, "Document");
    add_outline(surface, targets);
    for (cairo_scaled_font_t* f : scaled_) cairo_scaled_font_destroy(f);
    for (auto& [ch, face] : fallbacks_)
        if (face != nullptr) cairo_font_face_destroy(face);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    to.flush();
    to.stop_background();  // the last bytes written, or their failure known
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (to.failed()) {
        *error = to.error();
        return pdf_write_failed;
    }
    if (status == CAIRO_STATUS_NO_MEMORY) return pdf_out_of_memory;
    return status == CAIRO_STATUS_SUCCESS ? pdf_written : pdf_write_failed;
}

// The data of its own that each thread has of the libraries loaded with
// this module (the C++ library's, pixman's) are made when a thread first
// uses them, and a failure to make them ends the process. The main thread
// makes them here, once the run has found that it has the memory for them,
// rather than at the first exception or the first drawing.
bool make_thread_data() {
    (void)std::uncaught_exceptions();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(image);
    cairo_paint(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return ok;
}

}  // namespace

}  // namespace zeb

extern "C" {

// The fonts are found once, when the run begins, and kept to its end.
static std::unique_ptr<zeb::MonoFonts>& loaded_fonts() {
    static std::unique_ptr<zeb::MonoFonts> fonts;
    return fonts;
}

__attribute__((visibility("default"))) int zeb_pdf_fonts_found() {
    try {
        if (!zeb::make_thread_data()) return zeb::pdf_out_of_memory;
        auto fonts = std::make_unique<zeb::MonoFonts>();
        switch (fonts->load()) {
        case zeb::MonoFonts::Loaded::yes:
            loaded_fonts() = std::move(fonts);
            return zeb::pdf_written;
        case zeb::MonoFonts::Loaded::no_memory:
            return zeb::pdf_out_of_memory;
        case zeb::MonoFonts::Loaded::not_found:
            break;
        }
        return zeb::pdf_write_failed;
    } catch (const std::bad_alloc&) {
        return zeb::pdf_out_of_memory;
    } catch (...) {
        return zeb::pdf_write_failed;
    }
}

__attribute__((visibility("default"))) int zeb_pdf_render(zeb::PdfJob* job) {
    try {
        if (!loaded_fonts()) {
            const int found = zeb_pdf_fonts_found();
            if (found != zeb::pdf_written) return found;
        }
        zeb::Renderer renderer(*job, *loaded_fonts());
        return renderer.run(job->out_fd, &job->error);
    } catch (const std::bad_alloc&) {
        return zeb::pdf_out_of_memory;
    } catch (...) {
        return zeb::pdf_write_failed;
    }
}

}
