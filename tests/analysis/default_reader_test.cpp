// The line reader of C, given a file's text found apart from the run (as a
// file read ahead is), must list it exactly as it lists the same file read
// line by line: the same document, table of contents and call references,
// with every switch that changes what a line does, and with the lines that
// need nothing but their printing listed in blocks, as a file read ahead is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/default_reader.h"
#include "analysis/line_text.h"
#include "analysis/modern_reader.h"
#include "listing/list_file.h"
#include "listing/listing_fixture.h"
#include "run/run_context.h"

namespace {

struct Switches {
    bool number_lines = false;
    int extra_lines = 0;
    int strike_mode = 1;
    int page_width = 132;
    int page_limit = 56;
};

struct Listed {
    std::string document;
    std::vector<std::string> toc;    // text and page
    std::vector<std::string> calls;  // caller, line, definition and callee
};

// modern: the modern reader lists, else the line reader.
struct ListingRun : zebtest::OutputFixture {
    ListingRun(const Switches& s, bool modern) {
        if (modern) ctx.doc.reader = std::make_unique<zeb::ModernReaderOfC>();
        ctx.settings.options.number_lines = s.number_lines;
        ctx.settings.options.extra_lines = s.extra_lines;
        ctx.settings.options.strike_mode = s.strike_mode;
        ctx.settings.options.page_width = s.page_width;
        ctx.doc.page.page_limit = s.page_limit;
        ctx.model.toc.entries.reserve(zeb::max_toc_entries);
        ctx.doc.page.page_title = "a.c";
    }
    Listed result() {
        Listed l{written(), {}, {}};
        for (const zeb::TocEntry& e : ctx.model.toc.entries)
            l.toc.push_back(e.text + " @" + std::to_string(e.page));
        for (const zeb::CallRef& r : ctx.model.calls.call_refs)
            l.calls.push_back(std::to_string(r.caller_id) + " " + std::to_string(r.line) + " " +
                              std::to_string(r.caller_definition) + " " +
                              std::string(ctx.model.calls.callee_of(r)));
        return l;
    }
};

// The file read the usual way, a piece at a time.
Listed list_by_lines(const std::string& text, const Switches& s, bool modern) {
    ListingRun run(s, modern);
    const int fd = zebtest::temp_fd();
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    EXPECT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    zeb::LineReader in(fd, 32767);
    run.ctx.doc.listing.in = &in;
    zeb::list_file(run.ctx.doc);
    ::close(fd);
    return run.result();
}

// The file read ahead: its text in hand, found apart, sequenced or not, its
// pieces found ahead or not.
Listed list_found_apart(const std::string& text, const Switches& s, bool modern, bool sequenced,
                        bool pieces) {
    ListingRun run(s, modern);
    zeb::FileReadAhead read;
    std::memcpy(read.text.room(text.size() + zeb::line_slack), text.data(), text.size());
    read.text.grow_by(text.size());
    std::memset(read.text.room(zeb::line_slack), 0, zeb::line_slack);
    read.analysis = run.ctx.doc.reader->analyse_apart(std::string_view(read.text.data(), text.size()));
    EXPECT_NE(read.analysis, nullptr);
    if (sequenced) run.ctx.doc.reader->sequence_apart(run.ctx.findings, 0, *read.analysis);
    if (pieces) zeb::prepare_listing(read, s.number_lines, 3, true);
    run.ctx.doc.listing.ahead = &read;
    zeb::list_file(run.ctx.doc);
    return run.result();
}

void expect_same_listing(const std::string& text, bool modern = false) {
    for (const Switches& s : {Switches{}, Switches{true, 0, 1}, Switches{false, 1, 3},
                              Switches{true, 1, 3}, Switches{false, 0, 3, 20, 7},
                              Switches{false, 0, 1, 9, 4}, Switches{true, 0, 1, 30, 5},
                              Switches{true, 0, 1, 10, 56}}) {
        SCOPED_TRACE("-n " + std::to_string(s.number_lines) + " -x " +
                     std::to_string(s.extra_lines) + " strike " + std::to_string(s.strike_mode) +
                     " width " + std::to_string(s.page_width) + " page " +
                     std::to_string(s.page_limit));
        const Listed want = list_by_lines(text, s, modern);
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(way);
            const Listed got = list_found_apart(text, s, modern, way > 0, way > 1);
            EXPECT_EQ(got.document, want.document);
            EXPECT_EQ(got.toc, want.toc);
            EXPECT_EQ(got.calls, want.calls);
        }
    }
}

TEST(LineReaderApart, ListsWhatItFindsAsTheLinesThemselvesWould) {
    const std::string cases[] = {
        // headers, calls, and a call before any definition
        "x = early(1);\nint main(argc, argv)\n{\n\tint n = count(p);\n\treturn go(n, f(x));\n}\n",
        // a header inside a comment or a string is none; a comment's end
        // restarts the word
        "/* int fake(x)\n*/ int real(y)\n{\n\tcall(/* no( */ it);\n}\n"
        "char *s = \"str(\n\tint inside(z)\";\nint after(q)\n{ a(\"(\", 'x') b (c); }\n",
        // braces in strings and constants, nested blocks, a '};' closing
        "struct s {\n\tint a;\n};\nint f(x)\n{\n\tif (x) { g('{'); h(\"}\"); }\n}\nint k(v)\n{\n}\n",
        // keywords before '(' are no calls; names gathered around constants
        "int w(a)\n{\n\twhile (a) if (b) return sizeof (c);\n\tna\"s\"me(1); o'c'k(2);\n}\n",
        // a line longer than a piece, with calls past the cut, and no last newline
        "int big(x)\n{\n\t" + std::string(300, 'a') + "(1); tail(2);\n\tlast(3);\n}",
        // numbers of five digits, which take one column more
        "int many(x)\n{\n" + [] {
            std::string t;
            for (int i = 0; i < 10010; ++i) t += i % 100 == 0 ? "\tf(1);\n" : "ab\n";
            return t;
        }() + "}\n",
        // a line of three pieces with nothing in them, and a call after it
        "int long(x)\n{\n\t" + std::string(600, 'b') + "\n\tlast(3);\n}\n",
        // a zero byte ends its line
        std::string("int z(x)\n{\n\tseen(1);\0hidden(2);\n\tafter(3);\n}\n", 46),
        // parameters on the next line, a header after a tab, carriage returns
        "int two(a,\n\tb)\n{\n\tx(a);\r\n}\r\n\tstatic int tabbed(q)\n{\n\ty(q);\n}\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        expect_same_listing(text);
    }
}

TEST(LineReaderApart, ListsRandomTextsAsTheLinesThemselvesWould) {
    const std::vector<std::string> parts = {
        "int f(x)", "static int g(a, b)", "{", "}", "};", "\t", " ", "call(", "x(y(z))", ")",
        "/*", "*/", "\"", "'", "\\", "'('", "\"(\"", "if (", "name", "_9", "\n", "\n", "\n",
        "(", ";", "{ in(1); }", "\0", "\r",
    };
    std::mt19937 rng(20261231);
    std::uniform_int_distribution<size_t> pick(0, parts.size() - 1);
    for (int t = 0; t < 200; ++t) {
        std::string text;
        const int n = static_cast<int>(rng() % 120);
        for (int i = 0; i < n; ++i) {
            const std::string& p = parts[pick(rng)];
            text += p.empty() ? std::string(1, '\0') : p;
        }
        SCOPED_TRACE(::testing::PrintToString(text));
        expect_same_listing(text);
        if (::testing::Test::HasFailure()) break;
    }
}

// The modern reader's uses, listed in blocks, are charged to the lines the
// listing reads them on: a use after a zero byte belongs to the next line.
TEST(ModernReaderApart, ListsWhatItFindsAsTheLinesThemselvesWould) {
    const std::string cases[] = {
        "int main(void)\n{\n\tint n = count(p);\n\n\treturn go(n, f(x));\n}\n",
        std::string("int z(void)\n{\n\tseen(1);\0hidden(2);\n\tafter(3);\n}\n", 45),
        "static int\nb (int x)\n{\n\t" + std::string(600, 'q') + " = w(x);\n\treturn x ? a() : x;\n}\n",
        "int a(void) { return b(1) + b(2); }\nint b(int x) {\n\treturn x;\n}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        expect_same_listing(text, true);
    }
}

}  // namespace
