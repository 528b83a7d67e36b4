#include "output/html_listing.h"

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

void write_number(FdWriter& out, int n) { out.write_int(n); }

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
        out_.write("<a id=L");
        write_number(out_, line);
        out_.put('>');
        write_number(out_, line);
        out_.write("</a>");
        take_links_of(line);
        // past the tokens that ended before this line (a carriage return)
        while (tokens_.current() && tokens_.current()->end <= start) tokens_.advance();
        const CToken* first = tokens_.current();
        const bool directive = first && first->in_directive && first->begin < end;
        if (directive) out_.write("<span class=p>");
        size_t p = start;
        while (const CToken* t = tokens_.current()) {
            if (t->begin >= end) break;
            const size_t b = t->begin > p ? t->begin : p;
            const size_t e = t->end < end ? t->end : end;
            if (b > p) write_html(out_, text_.substr(p, b - p));
            if (e > b) write_piece(*t, b, e);
            p = e;
            if (t->end > end) break;  // it goes on in the next line
            tokens_.advance();
        }
        if (p < end) write_html(out_, text_.substr(p, end - p));
        if (directive) out_.write("</span>");
        out_.put('\n');
    }

    void write_piece(const CToken& t, size_t b, size_t e) {
        const std::string_view piece = text_.substr(b, e - b);
        if (t.kind == TokenKind::identifier && b == t.begin && e == t.end) {
            if (const ListingLink* link = take_link(piece)) {
                out_.write(link->definition ? "<a class=df href=\"" : "<a href=\"");
                out_.write(link->href);
                out_.write("\">");
                write_html(out_, piece);
                out_.write("</a>");
                return;
            }
        }
        const Markup m = markup_of(t.kind);
        out_.write(m.open);
        write_html(out_, piece);
        out_.write(m.close);
    }

    // The links of the line, from the sorted list.
    void take_links_of(int line) {
        line_links_.clear();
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
    Tokens tokens_;
    size_t next_link_ = 0;
    std::vector<const ListingLink*> line_links_;
};

}  // namespace

void write_listing(FdWriter& out, std::string_view text, const std::vector<ListingLink>& links) {
    ListingWriter(out, text, links).write();
}

}  // namespace zeb
