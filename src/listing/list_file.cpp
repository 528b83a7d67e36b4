#include "listing/list_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/reader.h"
#include "listing/contents.h"
#include "listing/document.h"
#include "listing/marks.h"
#include "listing/page.h"
#include "listing/profiles.h"
#include "model/messages.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/find_any.h"

namespace zeb {

namespace {

[[noreturn]] void fail_page_width(Document& doc) {
    report(doc.messages, format("%s: page width %d is too small to wrap a line\n",
                                doc.messages.program_name.c_str(), doc.settings.options.page_width));
    end_run(255);
}

// Break point of a piece: its last blank, or its length for a hard break.
size_t break_point(const std::string& piece, bool& at_blank) {
    size_t b = piece.rfind(' ');
    at_blank = b != std::string::npos;
    return at_blank ? b : piece.size();
}

// "[%4d]  " without a format call per line.
size_t format_line_number(int number, char* buf) {
    char digits[16];
    int n = 0;
    unsigned v = static_cast<unsigned>(number);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    size_t len = 0;
    buf[len++] = '[';
    for (int pad = n; pad < 4; ++pad) buf[len++] = ' ';
    while (n > 0) buf[len++] = digits[--n];
    buf[len++] = ']';
    buf[len++] = ' ';
    buf[len++] = ' ';
    return len;
}

// The line number prefix of the current line. Numbers go up one at a time,
// so the text of the one before is counted on in place.
std::string_view line_number_text(ListingState& ls) {
    char* t = ls.number_text;
    size_t& size = ls.number_text_size;
    if (ls.number_text_of == ls.line_number - 1 && ls.line_number > 1) {
        size_t i = size - 4;  // the last digit, before "]  "
        while (t[i] == '9') t[i--] = '0';
        if (t[i] == ' ') t[i] = '1';
        else if (t[i] != '[') ++t[i];
        else size = format_line_number(ls.line_number, t);  // one digit more
    } else if (ls.number_text_of != ls.line_number) {
        size = format_line_number(ls.line_number, t);
    }
    ls.number_text_of = ls.line_number;
    return std::string_view(t, size);
}

void write_numbered(Document& doc, const char* text, size_t size) {
    FdWriter& out = *doc.page.out;
    if (doc.settings.options.number_lines) {
        out.write(line_number_text(doc.listing));
        ++doc.listing.line_number;
    }
    out.write(text, size);
    out.put('\n');
}

int track_line(Document& doc, std::string_view line, bool slack) {
    ListingState& ls = doc.listing;
    BraceTracking t{ls.list_in_comment, ls.list_in_string, ls.brace_depth};
    const int function_ended = track_braces(t, line, slack);
    ls.list_in_comment = t.in_comment;
    ls.list_in_string = t.in_string;
    ls.brace_depth = t.depth;
    return doc.settings.options.extra_lines != 0 ? function_ended : 0;
}

}  // namespace

std::string& trim_line(std::string& line) {
    line.resize(trimmed_size(line.data(), line.size()));
    return line;
}

namespace {

// Expands the tabs of line into d, stops every `tab` columns (Tab, when it
// is known where it is compiled), d having room for `tab` characters a
// character of the line and line_slack more; returns the expanded length.
template <size_t Tab>
[[gnu::always_inline]] inline size_t expand_with(std::string_view line, char* d, bool slack, size_t tab) {
    static constexpr char blanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                        ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // a tab's blanks: as many as a stop holds, or 16 (into the slack) when
    // that is known only at run time
    constexpr size_t copied = Tab != 0 ? Tab : 16;
    if constexpr (Tab != 0) tab = Tab;
    const char* s = line.data();
    const size_t n = line.size();
    size_t i = 0, col = 0;
    // Indenting tabs first, without a search each: most lines start with them.
    for (; i < n && s[i] == '\t'; ++i, col += tab) std::memcpy(d + col, blanks, copied);
    for (;;) {
        // col never passes tab * i: the copy stays inside the room
        size_t at = copy_until<'\t'>(s, i, n, d + col, slack);
        col += at - i;
        if (at == n) return col;
        std::memcpy(d + col, blanks, copied);
        col += tab - col % tab;  // up to the next stop
        i = at + 1;
    }
}

[[gnu::always_inline]] inline size_t expand_into(std::string_view line, char* d, bool slack, size_t tab) {
    switch (tab) {
    case 3:
        return expand_with<3>(line, d, slack, tab);
    case 8:
        return expand_with<8>(line, d, slack, tab);
    default:
        return expand_with<0>(line, d, slack, tab);
    }
}

}  // namespace

std::string& expand_tabs(std::string_view line, std::string& out, size_t tab) {
    out.resize(tab * line.size() + line_slack);
    out.resize(expand_into(line, out.data(), false, tab));
    return out;
}

std::string take_piece(Document& doc, std::string_view text, long start, long end) {
    if (end < start) fail_page_width(doc);
    size_t s = static_cast<size_t>(start);
    if (s >= text.size()) return std::string();
    return std::string(text.substr(s, static_cast<size_t>(end - start)));
}

namespace {

// The marks of the line's names in columns [from, to) of its expanded
// text, written from `at` on in the stream.
void mark_columns(Document& doc, size_t from, size_t to, uint64_t at) {
    for (const ListingState::ColumnMark& m : doc.listing.line_marks)
        if (m.column >= from && m.column < to) record_span_at(doc, at + (m.column - from), m.length, m.kind, m.target);
}

// The rest of print_line, for a line that does not fit the page as it
// stands, or whose expansion has no room in the output buffer: apart, so
// that the common case, inline in the listing's loop, stays small.
[[gnu::noinline]] void print_long_line(Document& doc, std::string_view line, bool expanded_in_place,
                                       size_t prefix_len) {
    FdWriter& out = *doc.page.out;
    long W = doc.settings.options.page_width;
    long P = static_cast<long>(prefix_len);
    std::string_view e = line;
    if (expanded_in_place) e = doc.listing.expanded;
    else if (line.find('\t') != std::string::npos)
        e = expand_tabs(line, doc.listing.expanded, doc.settings.rules.tab_stops);
    long L = static_cast<long>(e.size());
    const bool marked = !doc.listing.line_marks.empty();
    if (L + P <= W) {
        if (marked) mark_columns(doc, 0, e.size(), out.position() + prefix_len);
        write_numbered(doc, e.data(), e.size());
        return;
    }

    bool at_blank;
    std::string piece = take_piece(doc, e, 0, W - P);
    size_t b = break_point(piece, at_blank);
    if (marked) mark_columns(doc, 0, b, out.position() + prefix_len);
    write_numbered(doc, piece.data(), b);
    long s = static_cast<long>(b) + (at_blank ? 1 : 0);

    while (s < L) {
        if (W - 8 == 0) fail_page_width(doc);  // a piece of width 0 would never end
        piece = take_piece(doc, e, s, s + W - 8);
        if ((L - s) + 8 > W) {
            b = break_point(piece, at_blank);
        } else {
            b = piece.size();
            at_blank = false;
        }
        if (marked) mark_columns(doc, static_cast<size_t>(s), static_cast<size_t>(s) + b, out.position() + 8);
        out.write("C       ");
        out.write(piece.data(), b);
        out.put('\n');
        if (++doc.page.line_count > doc.page.page_limit) begin_page(doc);
        s += static_cast<long>(b) + (at_blank ? 1 : 0);
    }
}

// print_source_line, inline where the listing takes each line.
[[gnu::always_inline]] inline int print_line(Document& doc, std::string_view line, bool slack) {
    int function_ended = doc.listing.tracking ? track_line(doc, line, slack) : 0;

    const ListingOptions& o = doc.settings.options;
    long W = o.page_width;
    std::string_view prefix = o.number_lines ? line_number_text(doc.listing) : std::string_view();
    size_t prefix_len = prefix.size();
    long P = static_cast<long>(prefix_len);

    // The line is expanded straight into the output buffer; when it fits the
    // page it is kept there, else the wrapping works on a copy.
    FdWriter& out = *doc.page.out;
    const size_t tab = doc.settings.rules.tab_stops;
    size_t room = prefix_len + tab * line.size() + 1 + line_slack;  // 16-byte copies run over
    if (room <= out.capacity()) {
        char* d = out.reserve(room);
        if (prefix_len == 8) std::memcpy(d, prefix.data(), 8);  // up to line 9999
        else if (prefix_len != 0) std::memcpy(d, prefix.data(), prefix_len);
        size_t len = expand_into(line, d + prefix_len, slack, tab);
        if (static_cast<long>(len) + P <= W) {
            if (!doc.listing.line_marks.empty()) mark_columns(doc, 0, len, out.position() + prefix_len);
            d[prefix_len + len] = '\n';
            out.commit(prefix_len + len + 1);
            if (o.number_lines) ++doc.listing.line_number;
            return function_ended;
        }
        doc.listing.expanded.assign(d + prefix_len, len);
        print_long_line(doc, line, true, prefix_len);
        return function_ended;
    }
    print_long_line(doc, line, false, prefix_len);
    return function_ended;
}

}  // namespace

int print_source_line(Document& doc, std::string_view line, bool slack) {
    return print_line(doc, line, slack);
}

void mark_header_line(Document& doc, std::string_view line) {
    FdWriter& out = *doc.page.out;
    if (doc.settings.options.number_lines) {
        out.put('\n');
        doc.page.line_count += 1;
    }
    if (doc.settings.options.strike_mode == 3) {
        out.write(line.substr(0, line.find('(')));
        out.put('\r');
    }
}

namespace {

// The places and the names the reader found in the line (at `offset` in
// the file) that the links of a PDF need: the definitions begun on it (the
// entries from `first` on) lead here; the names on it, at their columns.
// The columns of a line with its tabs expanded (as expand_into makes it).
size_t expanded_size(std::string_view line, size_t tab) {
    const char* s = line.data();
    const size_t n = line.size();
    size_t i = 0, col = 0;
    // the indenting tabs first, without a search each: most lines start with them
    for (; i < n && s[i] == '\t'; ++i) col += tab;
    for (;;) {
        const void* t = std::memchr(s + i, '\t', n - i);
        if (t == nullptr) return col + (n - i);
        const size_t at = static_cast<size_t>(static_cast<const char*>(t) - s);
        col += at - i;
        col += tab - col % tab;
        i = at + 1;
    }
}

[[gnu::noinline]] void take_line_marks(Document& doc, std::string_view line, size_t offset, size_t first) {
    const std::vector<TocEntry>& entries = doc.model.toc.entries;
    for (size_t e = first; e < entries.size(); ++e) mark_anchor(doc, AnchorKind::definition_line, entries[e].definition);
    std::vector<Findings::UseMark>& marks = doc.findings.use_marks;
    const size_t tab = doc.settings.rules.tab_stops;
    const size_t end = offset + line.size();
    size_t kept = 0;
    for (const Findings::UseMark& m : marks) {
        if (m.offset >= end) {
            marks[kept++] = m;  // on a later line
            continue;
        }
        if (m.offset < offset) continue;  // in what the line does not show
        doc.listing.line_marks.push_back({expanded_size(line.substr(0, m.offset - offset), tab), m.length, m.kind, m.target});
    }
    marks.resize(kept);
}

// A line whose zero bytes are shown (RunRules::nul_mark): the reader has
// the line as it is, the page what shows of it. Apart: such lines are rare.
[[gnu::noinline]] int list_shown_line(Document& doc, std::string_view line, size_t offset) {
    ListingState& ls = doc.listing;
    const std::string_view shown = show_nuls(line, doc.settings.rules.nul_mark, ls.nul_shown);
    if (doc.reader->read_line(doc.findings, ls, doc.page.page_number, line, offset))
        mark_header_line(doc, shown);
    ls.printing_line = ls.file_line;
    return print_source_line(doc, shown);
}

// One source line: trimmed, ended at a zero byte (unless the rules show
// it), looked at by the reader, then printed. `offset` is where its piece
// starts in the file.
void list_line(Document& doc, const char* text, size_t size, bool may_hold_nul, size_t offset) {
    PageState& run = doc.page;
    ListingState& ls = doc.listing;
    const bool nul_shown = may_hold_nul && doc.settings.rules.nul_mark != nullptr;
    const std::string_view line = listed_line(text, size, may_hold_nul && !nul_shown);
    if (ls.after_function) separate_function(doc);
    if (run.line_count + 1 > run.page_limit) begin_page(doc);
    if (nul_shown && holds_nul(line)) {
        ls.after_function = list_shown_line(doc, line, offset);
        run.line_count += 1;
        return;
    }
    const size_t entries_before = doc.model.toc.entries.size();
    if (doc.reader->read_line(doc.findings, ls, run.page_number, line, offset))
        mark_header_line(doc, line);
    if (doc.findings.mark_uses) take_line_marks(doc, line, offset, entries_before);
    ls.printing_line = ls.file_line;
    ls.after_function = print_line(doc, line, true);
    ls.line_marks.clear();
    run.line_count += 1;
}

// Lines that need nothing of the listing but their printing, listed as one
// block of what prepare_listing expanded (their numbers in front with -n):
// from piece k on, those that fit the page and the room left on it, and end
// before the next line the reader must see (the reader then takes what they
// hold). Returns the piece after them.
size_t list_plain_lines(Document& doc, const FileReadAhead& ahead, size_t k, size_t& offset,
                        bool& line_ended) {
    PageState& run = doc.page;
    ListingState& ls = doc.listing;
    if (run.line_count >= run.page_limit) return k;
    const size_t room = static_cast<size_t>(run.page_limit - run.line_count);
    const size_t wanted = doc.reader->next_line_wanted();
    const int page_width = doc.settings.options.page_width;
    const size_t width = page_width > 0 ? static_cast<size_t>(page_width) : 0;
    const std::vector<uint16_t>& pieces = ahead.pieces;
    const std::vector<uint32_t>& ends = ahead.expanded_end;
    const char* text = ahead.text.data();
    const size_t from = k == 0 ? 0 : ends[k - 1];
    size_t at = offset, last_end = from;
    int lines = 0;
    bool ended = line_ended;
    size_t e = k;
    for (; e < pieces.size() && e - k < room; ++e) {
        const size_t size = pieces[e];
        if (at + size > wanted || ends[e] - last_end - 1 > width) break;
        lines += ended;
        ended = text[at + size - 1] == '\n';
        at += size;
        last_end = ends[e];
    }
    if (e == k) return k;
    if (doc.spool_by_reference && run.out == doc.spool) {
        // only where they go: the spool's copy makes them again
        if (doc.spooled_files.empty() || doc.spooled_files.back().first != ls.file_index)
            doc.spooled_files.emplace_back(ls.file_index, ahead.identity);
        doc.spooled_blocks.push_back(SpooledBlock{run.out->position(), ls.file_index, static_cast<uint32_t>(from),
                                                  static_cast<uint32_t>(last_end - from)});
    } else {
        run.out->write(ahead.expanded.data() + from, last_end - from);
    }
    if (ahead.numbered) ls.line_number += static_cast<int>(e - k);
    doc.reader->read_lines_before(doc.findings, ls, at);
    run.line_count += static_cast<int>(e - k);
    ls.file_line += lines;
    ls.printing_line = ls.file_line;
    offset = at;
    line_ended = ended;
    return e;
}

// The file's whole text, followed by line_slack zero bytes that the
// searches over its lines may read.
std::string_view read_whole_text(LineReader& in, TextBuffer& text) {
    text.clear();
    in.read_rest(text, line_slack);
    std::memset(text.room(line_slack), 0, line_slack);
    return std::string_view(text.data(), text.size());
}

}  // namespace

void list_file(Document& doc) {
    const ListingOptions& o = doc.settings.options;
    PageState& run = doc.page;
    ListingState& ls = doc.listing;
    CReader& reader = *doc.reader;

    if (o.use_sections) {
        run.page_number = 1;
        run.line_count = 0;
    }
    eject_page(doc);
    begin_page(doc);
    add_module_entry(doc);
    if (o.number_lines) ls.line_number = 1;
    ls.list_in_comment = 0;
    ls.list_in_string = 0;
    ls.brace_depth = 0;
    ls.after_function = 0;
    reader.begin_file(doc.findings);

    // (a file listed on its own, as the tests do, has no entry to fill)
    FileEntry unlisted;
    std::vector<FileEntry>& entries = doc.model.files.entries;
    size_t index = static_cast<size_t>(ls.file_index);
    FileEntry& file = index < entries.size() ? entries[index] : unlisted;
    file.listed = true;
    file.first_page = run.page_number;
    file.section = o.use_sections ? run.section_number : 0;
    // A piece of a line too long to read at once does not end in a newline:
    // the next piece is the same physical line.
    size_t offset = 0;
    bool line_ended = true;
    auto list_piece = [&](const char* text, size_t size, bool may_hold_nul) {
        if (line_ended) ++ls.file_line;
        line_ended = text[size - 1] == '\n';
        list_line(doc, text, size, may_hold_nul, offset);
        offset += size;
    };
    ls.file_line = 0;
    const bool whole = ls.ahead != nullptr || reader.reads_whole_file();
    std::string_view text;
    if (ls.ahead != nullptr) {
        text = std::string_view(ls.ahead->text.data(), ls.ahead->text.size());
        reader.read_analysed(doc.findings, ls, text, std::move(ls.ahead->analysis));
    } else if (whole) {
        text = read_whole_text(*ls.in, ls.whole_text);
        reader.read_file(doc.findings, text);
    }
    // the -x blank line after a function, or a reader that reads the state
    // (asked once it has the file)
    ls.tracking = o.extra_lines != 0 || reader.reads_listing_tracking();
    if (ls.ahead != nullptr && ls.ahead->pieces_found) {
        // the pieces were found, and their lines expanded, where the file
        // was read ahead: the lines that need nothing else go out in blocks
        const FileReadAhead& ahead = *ls.ahead;
        // (lines whose names are marked for a PDF's links are each printed apart)
        const bool in_blocks = !ls.tracking && ahead.expanded_end.size() == ahead.pieces.size() &&
                               ahead.numbered == (o.number_lines != 0) && !doc.findings.mark_uses;
        for (size_t k = 0; k < ahead.pieces.size(); ++k) {
            if (in_blocks) {
                k = list_plain_lines(doc, ahead, k, offset, line_ended);
                if (k == ahead.pieces.size()) break;
            }
            list_piece(text.data() + offset, ahead.pieces[k], ahead.may_hold_nul);
        }
    } else if (whole) {
        // one look for a zero byte in the whole text, not one a line
        const bool may_hold_nul = holds_nul(text);
        while (offset < text.size())
            list_piece(text.data() + offset, next_piece_of(text, offset, max_line, true), may_hold_nul);
    } else {
        const char* piece;
        size_t size;
        while (ls.in->next_piece(max_line, piece, size))
            list_piece(piece, size, ls.in->piece_may_hold_nul());
    }
    file.bytes = offset;
    file.lines = ls.file_line;
    if (o.use_sections) run.section_number += 1;
}

namespace {


// The size of format_line_number's "[%4d]  ".
size_t line_number_size(size_t number) {
    size_t digits = 1;
    for (; number >= 10; number /= 10) ++digits;
    return std::max<size_t>(digits, 4) + 4;
}

}  // namespace

void prepare_listing(FileReadAhead& file, const Settings& settings, bool keep_lines) {
    prepare_listing(file, settings.options.number_lines != 0, settings.rules.tab_stops,
                    settings.rules.nul_mark == nullptr, keep_lines);
}

void prepare_listing(FileReadAhead& file, bool numbered, size_t tab, bool nul_ends_line, bool keep_lines) {
    const std::string_view text(file.text.data(), file.text.size());
    file.may_hold_nul = holds_nul(text);
    // a zero byte to show: the file is listed line by line
    file.pieces_found = false;
    if (file.may_hold_nul && !nul_ends_line) return;
    file.pieces.clear();
    file.expanded.clear();
    file.expanded_end.clear();
    file.numbered = numbered;
    if (!keep_lines) {
        uint64_t end = 0;
        for_each_piece(text, file.may_hold_nul, [&](size_t, size_t size, int, std::string_view line) {
            file.pieces.push_back(static_cast<uint16_t>(size));
            end += (numbered ? line_number_size(file.pieces.size()) : 0) + expanded_size(line, tab) + 1;
            file.expanded_end.push_back(static_cast<uint32_t>(end));
            return true;
        });
        if (end > UINT32_MAX) file.expanded_end.clear();
        file.pieces_found = true;
        return;
    }
    TextBuffer& out = file.expanded;
    out.room(text.size() + text.size() / 4 + 64);  // most lines: a few tabs
    for_each_piece(text, file.may_hold_nul, [&](size_t, size_t size, int, std::string_view line) {
        file.pieces.push_back(static_cast<uint16_t>(size));
        // the number (the numbers of a file's lines count its pieces, from
        // 1), the line expanded in place, its newline
        char* d = out.room(16 + tab * line.size() + 1 + line_slack);
        size_t n = numbered ? format_line_number(static_cast<int>(file.pieces.size()), d) : 0;
        n += expand_into(line, d + n, true, tab);
        d[n++] = '\n';
        out.grow_by(n);
        file.expanded_end.push_back(static_cast<uint32_t>(out.size()));
        return true;
    });
    // (a text too large to be told by these ends is listed line by line)
    if (out.size() > UINT32_MAX) {
        out.clear();
        file.expanded_end.clear();
    }
    file.pieces_found = true;
}

}  // namespace zeb
