// The modern reader behind the seam, on analyses made here: a definition is
// entered on the line that holds its first token, with the marks of -n and
// -d, the page and line of that moment; every use is charged to the
// definition whose body holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/modern_reader.h"
#include "listing/list_file.h"
#include "analysis/toc.h"
#include "listing/listing_fixture.h"
#include "run/run_context.h"

namespace {

// The analysis the reader gets for the next file.
zeb::CAnalysis given;
zeb::CAnalysis analyse_given(std::string_view) { return given; }

// Lists a text line by line as the listing does: a page per `page_of` line
// number, each line trimmed of its newline, at its offset.
struct ReaderRun : zebtest::OutputFixture {
    explicit ReaderRun(std::string source) : text(std::move(source)) {}

    size_t at(const std::string& what, size_t nth = 0) const {
        size_t p = text.find(what);
        while (nth-- > 0) p = text.find(what, p + 1);
        if (p == std::string::npos) throw std::runtime_error("not in the text: " + what);
        return p;
    }
    void list(const std::vector<int>& page_of_line = {}) {
        reader.begin_file(ctx.findings);
        reader.read_file(ctx.findings, text);
        size_t offset = 0;
        int line = 0;
        while (offset < text.size()) {
            size_t nl = text.find('\n', offset);
            size_t end = nl == std::string::npos ? text.size() : nl;
            ++line;
            ctx.doc.listing.file_line = line;
            if (static_cast<size_t>(line) <= page_of_line.size())
                ctx.doc.page.page_number = page_of_line[static_cast<size_t>(line) - 1];
            const std::string_view line = std::string_view(text).substr(offset, end - offset);
            if (reader.read_line(ctx.findings, ctx.doc.listing, ctx.doc.page.page_number, line, offset))
                zeb::mark_header_line(ctx.doc, line);  // as the listing marks a header's line
            ctx.doc.page.out->write(text.substr(offset, end - offset + 1));  // as the line is printed
            offset = end + 1;
        }
    }

    std::string text;
    zeb::ModernReaderOfC reader{analyse_given};
};

const std::string source =
    "int a(void) {\n"
    "\treturn b(1) + b(2);\n"
    "}\n"
    "static int\n"
    "b (int x)\n"
    "{ return x ? a() : x; }\n";

zeb::CAnalysis analysis_of_source(const ReaderRun& r) {
    zeb::CAnalysis a;
    a.definitions.push_back({r.at("int a"), "int a(void)", 4, "a", false});
    a.definitions.push_back({r.at("static"), "static int b (int x)", 11, "b", true});
    a.calls.push_back({r.at("b(1)"), 0, "b", true});
    a.calls.push_back({r.at("b(2)"), 0, "b", true});
    a.calls.push_back({r.at("x ?"), 1, "x", false});
    a.calls.push_back({r.at("a()"), 1, "a", true});
    a.calls.push_back({r.at("x;"), 1, "x", false});
    return a;
}

TEST(ModernReader, EntersDefinitionsOnTheLineOfTheirFirstToken) {
    ReaderRun r(source);
    given = analysis_of_source(r);
    r.ctx.doc.listing.file_index = 3;
    // b's header starts at the foot of page 2 and goes on on page 3
    r.list({1, 1, 2, 2, 3, 3});

    const auto& entries = r.ctx.model.toc.entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "int a(void)");
    EXPECT_EQ(entries[0].page, 1);
    EXPECT_EQ(entries[0].line, 1);
    EXPECT_FALSE(entries[0].is_static);
    EXPECT_EQ(entries[1].text, "static int b (int x)");
    EXPECT_EQ(zeb::name_offset_of(entries[1]), 11u);
    EXPECT_EQ(entries[1].page, 2);  // the page of the header's first line
    EXPECT_EQ(entries[1].line, 4);
    EXPECT_EQ(entries[1].file_index, 3);
    EXPECT_TRUE(entries[1].is_static);
    EXPECT_NE(entries[0].function_id, entries[1].function_id);
    // no marks without -n and -d: the lines as they are
    EXPECT_EQ(r.written(), source);
}

TEST(ModernReader, ChargesEveryUseToItsDefinition) {
    ReaderRun r(source);
    given = analysis_of_source(r);
    r.ctx.doc.listing.file_index = 1;
    r.list();
    const auto& e = r.ctx.model.toc.entries;
    ASSERT_EQ(e.size(), 2u);
    struct Want {
        std::string callee;
        int caller_id, line, definition;
    };
    const std::vector<Want> want = {
        {"b", e[0].function_id, 2, 0},
        {"b", e[0].function_id, 2, 0},  // every call counts
        {"x", e[1].function_id, 6, 1},  // a name without a call
        {"a", e[1].function_id, 6, 1},
        {"x", e[1].function_id, 6, 1},
    };
    const auto& refs = r.ctx.model.calls.call_refs;
    ASSERT_EQ(refs.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(refs[i].file_index, 1);
        EXPECT_EQ(r.ctx.model.calls.callee_of(refs[i]), want[i].callee);
        EXPECT_EQ(refs[i].caller_id, want[i].caller_id);
        EXPECT_EQ(refs[i].line, want[i].line);
        EXPECT_EQ(refs[i].caller_definition, want[i].definition);
    }
}

TEST(ModernReader, MarksTheHeadersFirstLineAsTheLineDetectorDoes) {
    struct Case {
        const char* what;
        bool number, strike;
        std::string before_a, before_b;
        int lines_added;
    };
    const Case cases[] = {
        {"-n", true, false, "\n", "\n", 2},
        {"-d: the text to the first '(', or the whole line", false, true, "int a\r", "static int\r", 0},
        {"-n -d", true, true, "\nint a\r", "\nstatic int\r", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderRun r(source);
        given = analysis_of_source(r);
        r.ctx.settings.options.number_lines = c.number;
        r.ctx.settings.options.strike_mode = c.strike ? 3 : 1;
        r.list();
        std::string want = source;
        want.insert(r.at("static"), c.before_b);
        want.insert(0, c.before_a);
        EXPECT_EQ(r.written(), want);
        EXPECT_EQ(r.ctx.doc.page.line_count, c.lines_added);
    }
}

TEST(ModernReader, TwoHeadersOnOneLineGetTheirMarksOnce) {
    ReaderRun r("int p(void) { return 0; } int q(void) { return p(); }\n");
    zeb::CAnalysis a;
    a.definitions.push_back({r.at("int p"), "int p(void)", 4, "p", false});
    a.definitions.push_back({r.at("int q"), "int q(void)", 4, "q", false});
    a.calls.push_back({r.at("p()"), 1, "p", true});
    given = a;
    r.ctx.settings.options.number_lines = 1;
    r.ctx.settings.options.strike_mode = 3;
    r.list();
    EXPECT_EQ(r.written(), "\nint p\r" + r.text);
    ASSERT_EQ(r.ctx.model.toc.entries.size(), 2u);
    EXPECT_EQ(r.ctx.model.toc.entries[1].line, 1);
    ASSERT_EQ(r.ctx.model.calls.call_refs.size(), 1u);
    EXPECT_EQ(r.ctx.model.calls.call_refs[0].caller_id, r.ctx.model.toc.entries[1].function_id);
}

TEST(ModernReader, AnEntryTooWideForThePageIsShortened) {
    ReaderRun r("int f(int alpha, int beta, int gamma, int delta, int epsilon, int zeta) {}\n");
    const std::string text = "int f(int alpha, int beta, int gamma, int delta, int epsilon, int zeta)";
    given = zeb::CAnalysis{};
    given.definitions.push_back({0, text, 4, "f", false});
    r.ctx.settings.options.page_width = 80;
    r.ctx.doc.page.page_number = 3;
    r.list();
    ASSERT_EQ(r.ctx.model.toc.entries.size(), 1u);
    size_t room = zeb::toc_text_room(r.ctx.settings.options.page_width, 4, 3);
    ASSERT_EQ(room, 80u - 16 - 5 - 1);  // blanks to column 20, " ... ", "3"
    EXPECT_EQ(r.ctx.model.toc.entries[0].text, zeb::shorten_definition_text(given.definitions[0], room));
    EXPECT_LE(r.ctx.model.toc.entries[0].text.size(), room);
    EXPECT_EQ(r.ctx.model.toc.entries[0].text.substr(0, 6), "int f(");
    // one that fits keeps its text
    ReaderRun wide(r.text);
    given.definitions[0].offset = 0;
    wide.ctx.settings.options.page_width = 132;
    wide.list();
    EXPECT_EQ(wide.ctx.model.toc.entries[0].text, text);
}

TEST(ModernReader, UsesOutsideAnEnteredBodyAndPastTheTableAreDropped) {
    ReaderRun r("int f(void) { g(); }\n");
    given = zeb::CAnalysis{};
    given.definitions.push_back({0, "int f(void)", 4, "f", false});
    given.calls.push_back({r.at("g()"), 7, "g", true});  // no such definition
    r.list();
    EXPECT_TRUE(r.ctx.model.calls.call_refs.empty());

    ReaderRun full("int f(void) { g(); }\n");
    given.calls[0].definition = 0;
    full.ctx.model.calls.call_refs.resize(zeb::max_call_refs);
    full.list();
    EXPECT_EQ(full.ctx.model.calls.call_refs.size(), static_cast<size_t>(zeb::max_call_refs));
}

TEST(ModernReader, EachFileStartsAfresh) {
    ReaderRun r(source);
    given = analysis_of_source(r);
    r.list();
    // the same reader on a second file without definitions: nothing carries over
    given = zeb::CAnalysis{};
    given.calls.push_back({0, 0, "b", true});
    r.list();
    EXPECT_EQ(r.ctx.model.toc.entries.size(), 2u);
    EXPECT_EQ(r.ctx.model.calls.call_refs.size(), 5u);
}

}  // namespace
