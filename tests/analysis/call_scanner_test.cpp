// The call-reference scanner: which names before a '(' are recorded, how the
// word is built, the comment and string flags carried between lines, the
// keyword filter and the table limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/call_scanner.h"
#include "run/run_context.h"
#include "support/fake_platform.h"

namespace {

using Names = std::vector<std::string>;

// A run with a current function, ready to scan the lines of a file.
struct ScanRun {
    // Without a current function nothing is recorded, so one is set here. The id 7 and the file
    // index 2 are arbitrary but distinct, which lets RecordsFileAndCaller tell them apart in a
    // reference.
    ScanRun() {
        ctx.findings.current_function = "main";
        ctx.findings.current_function_id = 7;
        ctx.doc.listing.file_index = 2;
        zeb::reset_call_scanner(ctx.findings);
    }

    // Gives back every name recorded since the run was made, not just those of these lines. The
    // comment and string flags also carry from one call to the next, so a test that wants a clean
    // start makes a new ScanRun.
    Names scan(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) zeb::scan_line_for_calls(ctx.findings, ctx.doc.listing, line);
        return callees();
    }
    Names callees() const {
        Names names;
        for (const zeb::CallRef& r : ctx.model.calls.call_refs) names.emplace_back(ctx.model.calls.callee_of(r));
        return names;
    }

    // Must stay declared before ctx: members are built in the order of their declaration, and ctx
    // is built from platform.
    zebtest::FakePlatform platform;
    zeb::RunContext ctx{platform};
};

// The lines are scanned in order within one run, so a case of two lines shows what is carried over
// the line end. The names in expected stand in the order of their parentheses.
struct ScanCase {
    const char* what;
    std::vector<std::string> lines;
    Names expected;
};

// The word before a '(' is all the letters, digits, underscores and blanks since the last restart,
// with other characters simply left out. In "a = b/foo(c);" the '=' clears "a ", then " b" and
// "foo" join across the '/', and trimming gives "bfoo". In the macro definition '#' is left out,
// so "define MAX" is recorded; each later '(' finds an empty or blank word and adds nothing. The
// keyword check is of the whole trimmed word, which is why "return foo" passes as a name while
// "return" does not.
const std::vector<ScanCase>& scan_cases() {
    static const std::vector<ScanCase> cases = {
        {"no parenthesis", {"x = 1;"}, {}},
        {"plain call", {"foo(x);"}, {"foo"}},
        {"blank before the parenthesis", {"foo (x)"}, {"foo"}},
        {"'=' restarts the word", {"x = max(a, b);"}, {"max"}},
        {"'/' neither restarts nor opens a comment", {"a = b/foo(c);"}, {"bfoo"}},
        {"braces leave the word as it is", {"}else{bar(1);"}, {"elsebar"}},
        {"return with a blank is not a keyword", {"return foo(x);"}, {"return foo"}},
        {"cast: ')' restarts the word", {"(void) foo(x);"}, {"foo"}},
        {"keyword with a blank before '('", {"if (n > 0)"}, {}},
        {"return of a parenthesised value", {"return (x);"}, {}},
        {"while", {"while (p)"}, {}},
        {"sizeof", {"n = sizeof(int);"}, {}},
        {"tab-indented line start", {"\tfoo(1);"}, {"foo"}},
        {"tab restarts the word", {"x\tfoo(1)"}, {"foo"}},
        {"newline restarts the word", {"x\nfoo(1)"}, {"foo"}},
        {"nested calls", {"a = f(g(x));"}, {"f", "g"}},
        {"two calls on one line", {"a(1); b(2);"}, {"a", "b"}},
        {"several blank-separated words", {"unsigned int(x)"}, {"unsigned int"}},
        {"keyword in other case is a name", {"IF(x)"}, {"IF"}},
        {"name containing a keyword", {"ifx(1); fo(2); int_(3);"}, {"ifx", "fo", "int_"}},
        {"blanks only before '('", {"   (x)"}, {}},
        {"function-like macro used in a body", {"z = MAX(x, y);"}, {"MAX"}},
        {"macro definition line", {"#define MAX(a,b) ((a)>(b)?(a):(b))"}, {"define MAX"}},
        {"other characters glue the word", {"a~b(1)"}, {"ab"}},
        {"more characters that glue", {"a#b$c@d\\e`f(1)"}, {"abcdef"}},
        {"control characters and high bytes glue", {"a\x01" "b\xe9" "c(1)"}, {"abc"}},
        {"name right after '{'", {"{x}y(1)"}, {"xy"}},
        // comments
        {"call in a comment after code", {"x = foo(1); /* bar(2) */"}, {"foo"}},
        {"comment closed on the same line", {"/* bar(1) */ baz(2);"}, {"baz"}},
        {"comment carried over lines", {"/* start", "bar(2) still", "end */ baz(3);"}, {"baz"}},
        {"comment opener at the end of a line", {"foo(1); /*", "bar(2) */"}, {"foo"}},
        {"the '*' of the opener is not a closer", {"/*/ f(1) */ g(2)"}, {"g"}},
        {"a comment between the name and '('", {"foo /* x */ (1)"}, {}},
        {"'*/' then '/*' opens a new comment", {"/* a *//* b(1) */ c(2);"}, {"c"}},
        {"the '/' of a closing '*/' opens a comment before '*'",
         {"/* a */* b(1) */ c(2);"},
         {"c"}},
        {"reopened comment runs into the next line", {"/* x */*p = f(1);", "g(2); */ h(3);"},
         {"h"}},
        {"line comment is no comment to the scanner", {"// note(1)"}, {"note"}},
        // strings
        {"call in a string", {"printf(\"f(x)\");"}, {"printf"}},
        {"escaped quote inside a string", {"puts(\"say \\\"g(1)\\\" now\"); h(2);"}, {"puts", "h"}},
        {"string leaves the word as it is", {"ab\"x\"cd(1)"}, {"abcd"}},
        {"string carried over lines", {"s = \"abc f(1)", "g(2) end\"; k(3);"}, {"k"}},
        {"backslash at the end of a string line", {"s = \"abc \\", "f(1)\"; k(2);"}, {"k"}},
        {"comment opener inside a string", {"s = \"/*\"; f(1);"}, {"f"}},
        {"quote inside a comment", {"/* \" */ f(1);"}, {"f"}},
        // character constants
        {"'(' in a character constant", {"if (c == '(') f(x);"}, {"f"}},
        {"quoted single quote", {"c = '\\''; g(1);"}, {"g"}},
        {"quoted double quote", {"c = '\"'; g(1);"}, {"g"}},
        {"unclosed character constant ends the line", {"x = 'a f(1)", "g(2);"}, {"g"}},
        {"character constant leaves the word", {"ab'x'cd(1)"}, {"abcd"}},
    };
    return cases;
}

TEST(ScanLineForCalls, TableOfLines) {
    for (const ScanCase& c : scan_cases()) {
        SCOPED_TRACE(c.what);
        // A new run for each case, so that a case ending inside a comment or a string cannot hide
        // the names of the next.
        ScanRun r;
        EXPECT_EQ(r.scan(c.lines), c.expected);
    }
}

TEST(ScanLineForCalls, EveryCharacterThatRestartsTheWord) {
    const std::string restarting = "!%&)*+,-.:;<=>?[]^|";
    // Guards the list above against a character lost or added in an edit.
    ASSERT_EQ(restarting.size(), 19u);
    for (char c : restarting) {
        SCOPED_TRACE(testing::Message() << "restarting character " << c);
        ScanRun r;
        // A character that did not restart the word would leave "ab" in front, and the name would
        // be "abcd".
        EXPECT_EQ(r.scan({std::string("ab") + c + "cd(1)"}), Names{"cd"});
    }
}

TEST(ScanLineForCalls, RecordsFileAndCaller) {
    ScanRun r;
    r.scan({"a(1);"});
    // File and caller are taken at the moment a line is scanned: changing them now must reach b's
    // reference and leave a's as it was.
    r.ctx.findings.current_function = "other";
    r.ctx.findings.current_function_id = 3;
    r.ctx.doc.listing.file_index = 5;
    r.scan({"b(2);"});
    ASSERT_EQ(r.ctx.model.calls.ref_count(), 2);
    const auto& refs = r.ctx.model.calls.call_refs;
    EXPECT_EQ(refs[0].file_index, 2);
    EXPECT_EQ(refs[0].caller_id, 7);
    EXPECT_EQ(r.ctx.model.calls.callee_of(refs[0]), "a");
    EXPECT_EQ(refs[1].file_index, 5);
    EXPECT_EQ(refs[1].caller_id, 3);
    EXPECT_EQ(r.ctx.model.calls.callee_of(refs[1]), "b");
}

// Each flag is set by a line that ends inside its construct and cleared by the line that closes
// it, and the two are not set together at any of the checks. The last lines show that
// reset_call_scanner is what keeps an unclosed comment or string of one file from swallowing the
// next.
TEST(ScanLineForCalls, FlagsCarriedAndReset) {
    ScanRun r;
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "x = 1; /* open");
    EXPECT_EQ(r.ctx.findings.scan.scan_in_comment, 1);
    EXPECT_EQ(r.ctx.findings.scan.scan_in_string, 0);
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "still(1) */");
    EXPECT_EQ(r.ctx.findings.scan.scan_in_comment, 0);
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "s = \"open");
    EXPECT_EQ(r.ctx.findings.scan.scan_in_string, 1);
    EXPECT_EQ(r.ctx.findings.scan.scan_in_comment, 0);
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "\";");
    EXPECT_EQ(r.ctx.findings.scan.scan_in_string, 0);

    // a new file starts outside comments and strings
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "/* open");
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "\"open");  // inside the comment: not a string
    EXPECT_EQ(r.ctx.findings.scan.scan_in_comment, 1);
    EXPECT_EQ(r.ctx.findings.scan.scan_in_string, 0);
    zeb::reset_call_scanner(r.ctx.findings);
    EXPECT_EQ(r.ctx.findings.scan.scan_in_comment, 0);
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "s = \"open");
    zeb::reset_call_scanner(r.ctx.findings);
    EXPECT_EQ(r.ctx.findings.scan.scan_in_string, 0);
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "f(1);");
    // Also shows that still(1), scanned inside the open comment, was not recorded.
    EXPECT_EQ(r.callees(), Names{"f"});
}

// Unlike the two flags, the word is not carried over a line end; if it were, the name would be
// "abcdef".
TEST(ScanLineForCalls, TheWordStartsEmptyOnEveryLine) {
    ScanRun r;
    EXPECT_EQ(r.scan({"abc", "def(1)"}), Names{"def"});
}

TEST(ScanLineForCalls, EveryKeywordBeforeAParenthesisRecordsNothing) {
    const char* keywords[] = {
        "auto",   "break",  "case",     "cdecl",    "char",     "const",  "continue", "default",
        "do",     "double", "else",     "enum",     "extern",   "far",    "float",    "for",
        "fortran", "goto",  "huge",     "if",       "int",      "interrupt", "long",  "near",
        "pascal", "register", "return", "short",    "signed",   "sizeof", "static",   "struct",
        "switch", "typedef", "union",   "unsigned", "void",     "volatile", "while",
    };
    ASSERT_EQ(sizeof keywords / sizeof keywords[0], 39u);
    for (const char* k : keywords) {
        SCOPED_TRACE(k);
        ScanRun r;
        // Once right against the parenthesis, and once after a tab and with a blank before it,
        // which passes only if the word is trimmed before it is compared.
        EXPECT_EQ(r.scan({std::string(k) + "(x)", std::string("\t") + k + " (y)"}), Names{});
        EXPECT_TRUE(zeb::is_keyword(k));
        // one letter more or less is a name
        EXPECT_EQ(r.scan({std::string(k) + "x(1)"}), Names{std::string(k) + "x"});
    }
}

// What counts is whether a current function is set, not what it is called: after reset() both
// lines are passed over, while an empty name lets foo be recorded.
TEST(ScanLineForCalls, NothingRecordedWithoutACurrentFunction) {
    ScanRun r;
    r.ctx.findings.current_function.reset();
    EXPECT_EQ(r.scan({"foo(1);", "int bar(x)"}), Names{});
    // an empty name is still a current function
    r.ctx.findings.current_function = "";
    r.ctx.findings.current_function_id = 4;
    EXPECT_EQ(r.scan({"foo(1);"}), Names{"foo"});
    EXPECT_EQ(r.ctx.model.calls.call_refs[0].caller_id, 4);
}

// The limit is on the word as it is built, before trimming. Characters left out do not count: 50
// a's, a brace and 80 b's give 50 a's and 49 b's. Blanks do count: 98 a's and a blank fill the 99,
// so "xyz" finds no room, and trimming the blank leaves 98. A restart empties the word, and the
// count begins again.
TEST(ScanLineForCalls, LongWordsKeepTheirFirst99Characters) {
    struct LongCase {
        const char* what;
        std::string line;
        std::string expected;
    };
    const std::string a99(99, 'a'), a120(120, 'a');
    const LongCase cases[] = {
        {"exactly 99", a99 + "(1)", a99},
        {"100 characters", std::string(100, 'a') + "(1)", a99},
        {"120 characters", a120 + "(1)", a99},
        {"glued over a brace", std::string(50, 'a') + "{" + std::string(80, 'b') + "(1)",
         std::string(50, 'a') + std::string(49, 'b')},
        {"restart after a long run", a120 + "+b(1)", "b"},
        {"blanks count toward the 99", std::string(98, 'a') + " xyz(1)", std::string(98, 'a')},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScanRun r;
        EXPECT_EQ(r.scan({c.line}), Names{c.expected});
    }
    ScanRun r;  // a long run followed by a tab restart and a short name
    EXPECT_EQ(r.scan({std::string(200, 'z') + "\tq(1)"}), Names{"q"});
}

// Calls the filter directly, which allows words the line scanner does not build, such as one with
// a tab in it: there a tab clears the word. Only spaces are trimmed, so that tab stays in the
// name.
TEST(RecordCall, TrimsAndFilters) {
    struct RecordCase {
        const char* what;
        std::string word;
        Names expected;
    };
    const RecordCase cases[] = {
        {"plain name", "foo", {"foo"}},
        {"blanks at both ends", "  foo  ", {"foo"}},
        {"inner blanks kept", " return  foo ", {"return  foo"}},
        {"empty", "", {}},
        {"blanks only", "    ", {}},
        {"keyword", "int", {}},
        {"keyword with blanks", "  static ", {}},
        {"tab is not a blank to trim", "\tfoo", {"\tfoo"}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScanRun r;
        std::string word = c.word;
        zeb::record_call(r.ctx.findings, r.ctx.doc.listing, word);
        EXPECT_EQ(r.callees(), c.expected);
    }
}

TEST(RecordCall, TableHolds6143AndDropsTheRestSilently) {
    ScanRun r;
    // Fills the table to one short of its limit without scanning thousands of lines; the next call
    // takes the last place.
    r.ctx.model.calls.call_refs.resize(6142, zeb::CallRef{0, 1});
    std::string w = "last";
    zeb::record_call(r.ctx.findings, r.ctx.doc.listing, w);
    ASSERT_EQ(r.ctx.model.calls.ref_count(), 6143);
    EXPECT_EQ(r.ctx.model.calls.callee_of(r.ctx.model.calls.call_refs.back()), "last");
    std::string w2 = "dropped";
    zeb::record_call(r.ctx.findings, r.ctx.doc.listing, w2);
    // The limit must hold on this way in too, and the last entry must stay "last" rather than be
    // overwritten.
    zeb::scan_line_for_calls(r.ctx.findings, r.ctx.doc.listing, "x = more(1);");
    EXPECT_EQ(r.ctx.model.calls.ref_count(), 6143);
    EXPECT_EQ(r.ctx.model.calls.callee_of(r.ctx.model.calls.call_refs.back()), "last");
}

// The tail is cut from the string itself, but the head is only measured: the result is an index
// into the cut string. For "  ab c  " that leaves "  ab c" and 2, and substr(2) is "ab c". A
// string of blanks is used up by the first step, so its index is 0.
TEST(TrimBlanks, CutsTrailingAndSkipsLeadingSpaces) {
    struct TrimCase {
        std::string in;
        std::string after;  // the string once its trailing spaces are cut
        size_t first;
    };
    const TrimCase cases[] = {
        {"  ab c  ", "  ab c", 2}, {"abc", "abc", 0},    {"", "", 0},
        {"   ", "", 0},            {"\tab\t", "\tab\t", 0}, {" x", " x", 1},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE("\"" + c.in + "\"");
        std::string s = c.in;
        size_t first = zeb::trim_blanks(s);
        EXPECT_EQ(s, c.after);
        EXPECT_EQ(first, c.first);
    }
}

// Padding on either side is ignored, case is not: "If" comes before "if" because 'I' has the lower
// code. A text that begins another comes first, so "do" is less than "double".
TEST(CompareKeyword, ComparesTheTrimmedTexts) {
    struct CmpCase {
        const char* a;
        const char* b;
        int sign;
    };
    const CmpCase cases[] = {
        {"if", "if       ", 0},          {"  do ", "do", 0},
        {"auto", "break    ", -1},       {"while    ", "void     ", 1},
        {"do", "double   ", -1},         {"double", "do       ", 1},
        {"If", "if       ", -1},         {"", "auto     ", -1},
        {"interrupt", "interrupt", 0},
    };
    for (const CmpCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        int r = zeb::compare_keyword(c.a, c.b);
        // Brings the result down to -1, 0 or 1, since only its sign is being checked, not its
        // size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

}  // namespace
