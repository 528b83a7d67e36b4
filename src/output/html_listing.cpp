#include "output/html_listing.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "analysis/c_lexer.h"
#include "output/html_text.h"
#include "platform/file_io.h"

namespace zeb {

namespace {

// The short elements that the style sheet gives the colours of C: a page is
// mostly these (a keyword every few words).
struct Markup {
    std::string_view open, close;
};
Markup markup_of(TokenKind kind) {
    switch (kind) {
    case TokenKind::keyword: return {"<b>", "</b>"};
    case TokenKind::comment: return {"<i>", "</i>"};
    case TokenKind::string:
    case TokenKind::character: return {"<q>", "</q>"};
    default: return {};
    }
}

// The tokens of the whole text, a batch at a time.
class Tokens {
public:
    explicit Tokens(std::string_view text) : lexer_(text) { fill(); }
    const CToken* current() const { return at_ < have_ ? &batch_[at_] : nullptr; }
    void advance() {
        if (++at_ == have_) fill();
    }

private:
    void fill() {
        at_ = 0;
        have_ = lexer_.next_tokens(batch_, std::size(batch_));
    }
    CLexer lexer_;
    CToken batch_[512];
    size_t have_ = 0, at_ = 0;
};

class ListingWriter {
public:
    ListingWriter(FdWriter& out, std::string_view text, const std::vector<ListingLink>& links)
        : out_(out), text_(text), links_(links), tokens_(text) {}

    void write() {
        size_t start = 0;
        for (int line = 1; start < text_.size(); ++line) {
            const void* nl = std::memchr(text_.data() + start, '\n', text_.size() - start);
            const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text_.data())
                                  : text_.size();
            size_t content_end = end;
            if (nl && content_end > start && text_[content_end - 1] == '\r') --content_end;
            write_line(line, start, content_end);
            start = end + 1;
        }
    }

private:
    void write_line(int line, size_t start, size_t end) {
        // "<a id=Ln>n</a>", the number made once
        char digits[16];
        const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, line).ptr - digits);
        char* to = out_.reserve(2 * n + 12);
        std::memcpy(to, "<a id=L", 7);
        std::memcpy(to + 7, digits, n);
        to[7 + n] = '>';
        std::memcpy(to + 8 + n, digits, n);
        std::memcpy(to + 8 + 2 * n, "</a>", 4);
        out_.commit(2 * n + 12);
        take_links_of(line);
        const bool directive = gather_pieces(start, end);
        bind_links(line, start, end);
        if (directive) out_.write("<span class=p>");
        // Between the pieces with markup, the text goes out in one run.
        size_t p = start;
        size_t next_bound = 0;
        for (const Piece& piece : pieces_) {
            const Markup m = markup_of(piece.kind);
            if (m.open.empty()) continue;
            if (piece.begin > p) write_text(p, piece.begin, next_bound);
            out_.write(m.open);
            write_text(piece.begin, piece.end, next_bound);
            out_.write(m.close);
            p = piece.end;
        }
        if (p < end) write_text(p, end, next_bound);
        if (directive) out_.write("</span>");
        out_.put('\n');
    }

    // The parts of the tokens on the line [start, end) that have markup, and
    // its identifiers while it has links to place; true when the line
    // begins on a preprocessor line.
    bool gather_pieces(size_t start, size_t end) {
        pieces_.clear();
        bool directive = false, first = true;
        const bool identifiers = !line_links_.empty();
        // past the tokens that ended before this line (a carriage return)
        while (tokens_.current() && tokens_.current()->end <= start) tokens_.advance();
        size_t p = start;
        while (const CToken* t = tokens_.current()) {
            if (t->begin >= end) break;
            const size_t b = t->begin > p ? t->begin : p;
            const size_t e = t->end < end ? t->end : end;
            if (first) directive = t->in_directive;
            first = false;
            const bool wanted = !markup_of(t->kind).open.empty() || (identifiers && t->kind == TokenKind::identifier);
            if (e > b && wanted) pieces_.push_back({t->kind, b, e, t->begin == b && t->end == e});
            p = e;
            if (t->end > end) break;  // it goes on in the next line
            tokens_.advance();
        }
        return directive;
    }

    // Which bytes of the line become which link: an identifier that is the
    // name first; a call that no identifier took (a reader that knows no
    // comment of today may find one in it) then where its name stands
    // whole in the line's text.
    void bind_links(int line, size_t start, size_t end) {
        bound_.clear();
        for (const Piece& piece : pieces_) {
            if (piece.kind != TokenKind::identifier || !piece.whole) continue;
            if (const ListingLink* link = take_link(text_.substr(piece.begin, piece.end - piece.begin)))
                bound_.push_back({piece.begin, piece.end, link});
        }
        for (const ListingLink*& link : line_links_) {
            if (!link || link->last_line != line || link->name.empty()) continue;
            for (size_t at = start; (at = text_.find(link->name, at)) != std::string_view::npos;
                 ++at) {
                const size_t after = at + link->name.size();
                if (after > end) break;
                if ((at > start && is_word(text_[at - 1])) || (after < end && is_word(text_[after])) ||
                    overlaps_bound(at, after))
                    continue;
                bound_.push_back({at, after, link});
                link = nullptr;
                break;
            }
        }
        std::sort(bound_.begin(), bound_.end(),
                  [](const Bound& a, const Bound& b) { return a.begin < b.begin; });
    }
    bool overlaps_bound(size_t b, size_t e) const {
        for (const Bound& x : bound_)
            if (b < x.end && x.begin < e) return true;
        return false;
    }

    // The text [b, e), the links bound in it as links.
    void write_text(size_t b, size_t e, size_t& next_bound) {
        while (b < e) {
            while (next_bound < bound_.size() && bound_[next_bound].end <= b) ++next_bound;
            if (next_bound == bound_.size() || bound_[next_bound].begin >= e) {
                write_html(out_, text_.substr(b, e - b));
                return;
            }
            const Bound& x = bound_[next_bound];
            if (x.begin > b) write_html(out_, text_.substr(b, x.begin - b));
            out_.write(x.link->definition ? "<a class=df href=\"" : "<a href=\"");
            out_.write(x.link->href);
            out_.write("\">");
            write_html(out_, text_.substr(x.begin, x.end - x.begin));
            out_.write("</a>");
            b = x.end;
        }
    }

    // The links that the line may take: those that begin on it, and those
    // of the lines before that are still to be found and may be found here.
    void take_links_of(int line) {
        size_t kept = 0;
        for (const ListingLink* link : line_links_)
            if (link && link->last_line >= line) line_links_[kept++] = link;
        line_links_.resize(kept);
        while (next_link_ < links_.size() && links_[next_link_].line < line) ++next_link_;
        while (next_link_ < links_.size() && links_[next_link_].line == line)
            line_links_.push_back(&links_[next_link_++]);
    }
    const ListingLink* take_link(std::string_view name) {
        for (const ListingLink*& link : line_links_) {
            if (link && link->name == name) {
                const ListingLink* taken = link;
                link = nullptr;
                return taken;
            }
        }
        return nullptr;
    }

    FdWriter& out_;
    std::string_view text_;
    const std::vector<ListingLink>& links_;
    struct Piece {
        TokenKind kind;
        size_t begin, end;
        bool whole;  // the whole token
    };
    struct Bound {
        size_t begin, end;
        const ListingLink* link;
    };
    Tokens tokens_;
    std::vector<Piece> pieces_;
    std::vector<Bound> bound_;
    size_t next_link_ = 0;
    std::vector<const ListingLink*> line_links_;
};

}  // namespace

void write_listing(FdWriter& out, std::string_view text, const std::vector<ListingLink>& links) {
    ListingWriter(out, text, links).write();
}

}  // namespace zeb
