// The function-definition detector: which first lines begin a definition, the
// collected header text, and the marks written for -n and -d.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "analysis/detector.h"
#include "listing/profiles.h"
#include "platform/file_io.h"
#include "run/run_context.h"
#include "support/fake_platform.h"

namespace {

// A run context whose listing stream is an unlinked temporary file.
struct DetectorRun {
    // The page keeps a raw pointer to the writer, so the descriptor and the writer are made first,
    // and the writer has to live for as long as anything lists through ctx.
    DetectorRun() {
        fd = zebtest::temp_fd();
        out = std::make_unique<zeb::FdWriter>(fd, zeb::Sink::spool);
        ctx.doc.page.out = out.get();
        ctx.doc.page.profile = &zeb::profiles[2];
    }
    // The writer goes before its descriptor is closed, so it never outlives the descriptor it was
    // built on; page.out dangles from here on and must not be used.
    ~DetectorRun() {
        out.reset();
        close(fd);
    }
    // A copy would close the same descriptor a second time, and its page would still point to the
    // writer of the original.
    DetectorRun(const DetectorRun&) = delete;
    DetectorRun& operator=(const DetectorRun&) = delete;

    // Text may still sit in the writer's buffer, so it is flushed before the file is read back;
    // without that a wrongly written mark could go unseen.
    std::string written() {
        out->flush();
        return zebtest::read_fd_contents(fd);
    }

    // Declared before ctx, which is built from a reference to it: members are made in this order
    // and destroyed in reverse.
    zebtest::FakePlatform platform;
    zeb::RunContext ctx{platform};
    int fd = -1;
    std::unique_ptr<zeb::FdWriter> out;
};

struct DetectCase {
    const char* what;
    std::string line;
    int expected;
    // Rejected rows leave it empty, and it is not compared for them.
    std::string text;  // definition_text after a 1
};

const DetectCase detect_cases[] = {
    // accepted headers
    {"empty parameter list", "main()", 1, "main()"},
    {"return type and pointer", "char *copy_name(s)", 1, "char *copy_name(s)"},
    {"tab before the pointer name drops the type", "char\t*copy_name(s)", 1, "*copy_name(s)"},
    {"tab before the name", "int\tmain(void)", 1, "main(void)"},
    {"tab at the start of the line", "\tmain()", 1, "main()"},
    {"every tab before the '(' restarts", "a\tb\tc(x)", 1, "c(x)"},
    {"newline before the '(' restarts", "int\nf(x)", 1, "f(x)"},
    {"tab right before the '('", "int f\t(x)", 1, "(x)"},
    {"space before the '('", "main (x)", 1, "main (x)"},
    {"whole header kept with spaces", "int main(argc, argv)", 1, "int main(argc, argv)"},
    {"two words of return type", "struct node *make(v)", 1, "struct node *make(v)"},
    {"underscores and digits", "_start_1(void)", 1, "_start_1(void)"},
    {"header continued: first line", "int main(argc,", 1, "int main(argc,"},
    {"header continued after a pointer", "int f(char *s", 1, "int f(char *s"},
    {"old-style header", "main(argc, argv)", 1, "main(argc, argv)"},
    {"tab, newline and comma inside the list", "int f(a,\tb,\nc)", 1, "int f(a,\tb,\nc)"},
    {"comment after blanks", "int main()  /* entry */", 1, "int main()"},
    {"comment right after the ')'", "int f(x)/**/", 1, "int f(x)"},
    {"tab before the comment", "int f(x)\t/* c", 1, "int f(x)"},
    {"carriage return before the comment", "int f(x)\r/*", 1, "int f(x)"},
    {"anything after the comment opener", "int f(a) /* c */ {", 1, "int f(a)"},
    {"blanks after the ')' passed over", "int f(x) \t\r", 1, "int f(x)"},
    {"lone '/' after the ')'", "int f() /", 1, "int f()"},
    {"lone macro call at file level", "NAME(arg)", 1, "NAME(arg)"},
    {"text beginning with '('", "(x)", 1, "(x)"},
    {"spaces before the '('", "   (x)", 1, "   (x)"},
    // rejected lines
    {"empty line", "", 0, ""},
    {"blanks only", "   ", 0, ""},
    {"no parenthesis", "int main", 0, ""},
    {"continuation line of a header: ')' without '('", "char **argv)", 0, ""},
    {"brace on the same line", "int main() {", 0, ""},
    {"brace right after the ')'", "int main(){", 0, ""},
    {"prototype", "int main(void);", 0, ""},
    {"prototype with a blank before ';'", "int f(x) ;", 0, ""},
    {"old-style declaration line", "int argc;", 0, ""},
    {"old-style declaration line with pointer", "char **argv;", 0, ""},
    {"opening brace line", "{", 0, ""},
    {"array parameter", "int sum(int a[], int n)", 0, ""},
    {"ellipsis", "int print(char *fmt, ...)", 0, ""},
    {"member access inside the list", "f(x.y)", 0, ""},
    {"'=' inside the list", "f(x=1)", 0, ""},
    {"'-' inside the list", "f(a - b)", 0, ""},
    {"function returning a function pointer", "int (*handler(int sig))(int)", 0, ""},
    {"pointer-to-function declarator", "void (*signal(sig, func))()", 0, ""},
    {"second list after the first", "f(a)(b)", 0, ""},
    {"second ')'", "f(a))", 0, ""},
    {"preprocessor include", "#include <stdio.h>", 0, ""},
    {"preprocessor macro definition", "#define MAX(a,b) ((a)>(b)?(a):(b))", 0, ""},
    {"function-like macro without body", "#define F(x)", 0, ""},
    {"comment line", "/* comment(x) */", 0, ""},
    {"line comment", "// f(x)", 0, ""},
    {"'=' before the '('", "x = f(y)", 0, ""},
    {"initialised declaration", "static int count = f(x)", 0, ""},
    {"byte above 0x7F in the name", "\xe9t(x)", 0, ""},
    {"'$' before the '('", "a$b(x)", 0, ""},
    {"second '/' after the ')'", "int f() //", 0, ""},
    {"'*' after the ')' without '/'", "int f() * x", 0, ""},
    {"word after the '/'", "int f() / x", 0, ""},
    {"word after the ')'", "int f(a) x", 0, ""},
    {"statement after the header", "NAME(arg);", 0, ""},
};

TEST(DetectDefinition, TableOfFirstLines) {
    for (const DetectCase& c : detect_cases) {
        SCOPED_TRACE(c.what);
        DetectorRun r;
        // Old text is put in first, so a detector that appended to it, or returned 1 without
        // setting it, would fail the comparison.
        r.ctx.findings.definition_text = "stale";
        EXPECT_EQ(zeb::detect_definition(r.ctx.findings, r.ctx.doc.listing, c.line), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(r.ctx.findings.definition_text, c.text);
        }
        // without -n and -d nothing is written and nothing is counted
        EXPECT_EQ(r.written(), "");
        EXPECT_EQ(r.ctx.doc.page.line_count, 0);
    }
}

TEST(DetectDefinition, OldStyleDefinitionOverItsLines) {
    struct Step {
        const char* line;
        int expected;
    };
    // Only the first line has a '('. The others stop at a ';' or '{' before one, so the parameter
    // declarations and the brace do not count as further definitions.
    const Step steps[] = {
        {"main(argc, argv)", 1}, {"int argc;", 0}, {"char **argv;", 0}, {"{", 0}};
    DetectorRun r;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line);
        EXPECT_EQ(zeb::detect_definition(r.ctx.findings, r.ctx.doc.listing, s.line), s.expected);
        if (s.expected == 1) {
            EXPECT_EQ(r.ctx.findings.definition_text, "main(argc, argv)");
        }
    }
}

TEST(DetectDefinition, LinesStartingInsideACommentOrAString) {
    struct StateCase {
        const char* what;
        int in_comment;
        int in_string;
        int expected;
    };
    const StateCase cases[] = {
        {"neither", 0, 0, 1},
        {"inside a comment", 1, 0, 0},
        {"inside a string", 0, 1, 0},
        {"inside both", 1, 1, 0},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        DetectorRun r;
        // Both kinds of marks are switched on, unlike in the table test, so the empty output below
        // cannot be explained by the switches being off.
        r.ctx.settings.options.number_lines = 1;
        r.ctx.settings.options.strike_mode = 3;
        // The line is a good header by itself, as the first case shows, so a 0 in the other cases
        // can come only from these two flags.
        r.ctx.doc.listing.list_in_comment = c.in_comment;
        r.ctx.doc.listing.list_in_string = c.in_string;
        EXPECT_EQ(zeb::detect_definition(r.ctx.findings, r.ctx.doc.listing, "int main()"), c.expected);
        // the detector only says so: the listing writes a header's marks
        EXPECT_EQ(r.written(), "");
        EXPECT_EQ(r.ctx.doc.page.line_count, 0);
    }
}

TEST(DetectDefinition, KeepsNoStateBetweenLines) {
    DetectorRun r;
    // a rejected line in between changes nothing for the next one
    EXPECT_EQ(zeb::detect_definition(r.ctx.findings, r.ctx.doc.listing, "int f(a[])"), 0);
    // The line before fails at its '[', after "int f(a" has passed; none of that may turn up in
    // front of "g(x)".
    EXPECT_EQ(zeb::detect_definition(r.ctx.findings, r.ctx.doc.listing, "g(x)"), 1);
    EXPECT_EQ(r.ctx.findings.definition_text, "g(x)");
    EXPECT_EQ(zeb::detect_definition(r.ctx.findings, r.ctx.doc.listing, "h()"), 1);
    EXPECT_EQ(r.ctx.findings.definition_text, "h()");
}

// The detector against a character-by-character statement of its rules,
// collecting the header as it goes, on random lines of the characters that
// matter.
TEST(DetectDefinition, AgreesWithTheRulesCharacterByCharacter) {
    auto name_part = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '*' || c == ' ';
    };
    auto rules = [&](const std::string& line, std::string& text) {
        text.clear();
        bool open = false, closed = false, slash = false;
        for (char c : line) {
            if (c == '(') {
                // This holds after the ')' too, which is what refuses "f(a)(b)".
                if (open) return 0;
                open = true;
                text += c;
            } else if (c == ')') {
                if (!open || closed) return 0;
                closed = true;
                text += c;
            } else if (!open) {
                if (name_part(c)) text += c;
                else if (c == '\t' || c == '\n') text.clear();
                else return 0;
            } else if (!closed) {
                if (name_part(c) || c == '\t' || c == '\n' || c == ',') text += c;
                else return 0;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0') {
                continue;
            } else if (c == '/' && !slash) {
                // One '/' may end the line, but a second one falls through to the refusal, so a
                // "//" comment after the header rejects it.
                slash = true;
            } else if (c == '*' && slash) {
                break;
            } else {
                return 0;
            }
        }
        // The ')' is not required: "int main(argc," is the first line of a header that goes on
        // below.
        return open ? 1 : 0;
    };
    // The '(' stands here twice to be drawn more often, as a line without one is never accepted.
    // Taking off 1 drops the terminator the compiler adds and keeps the zero byte written out.
    const char chars[] = "()ab_* \t,/\r;#x(\n\0";  // the last one a zero byte
    const std::string alphabet(chars, sizeof chars - 1);
    unsigned seed = 21;
    int accepted = 0;
    DetectorRun r;
    for (int round = 0; round < 20000; ++round) {
        // The seed is fixed, so a failing line comes up again on the next run. The upper bits are
        // used because the low bits of such a generator repeat after short periods. Lengths run
        // from 0 to 23.
        seed = seed * 1103515245u + 12345u;
        std::string line;
        for (size_t k = (seed >> 16) % 24; k > 0; --k) {
            seed = seed * 1103515245u + 12345u;
            line += alphabet[(seed >> 16) % alphabet.size()];
        }
        std::string want;
        int expected = rules(line, want);
        ASSERT_EQ(zeb::detect_definition(r.ctx.findings, r.ctx.doc.listing, line), expected) << "[" << line << "]";
        if (expected) {
            ASSERT_EQ(r.ctx.findings.definition_text, want) << "[" << line << "]";
            ++accepted;
        }
    }
    // Guards the test itself: if nearly all random lines were refused, the comparison of the
    // collected text would hardly be exercised.
    EXPECT_GT(accepted, 100);
}

TEST(CharInSet, MembersAndTheTerminator) {
    struct SetCase {
        char c;
        const char* set;
        int expected;
    };
    // The terminator counts as a member of each set, even of the empty one, as it does for strchr.
    // A caller that must not match a zero byte has to test for it separately.
    const SetCase cases[] = {
        {' ', " \t\n\r", 1},  {'\t', " \t\n\r", 1}, {'\n', " \t\n\r", 1}, {'\r', " \t\n\r", 1},
        {'a', " \t\n\r", 0},  {'/', " \t\n\r", 0},  {'\v', " \t\n\r", 0}, {'\f', " \t\n\r", 0},
        {'\0', " \t\n\r", 1}, {'\0', "", 1},        {'x', "", 0},         {'x', "xyz", 1},
        {'z', "xyz", 1},      {'w', "xyz", 0},
    };
    for (const SetCase& c : cases) {
        // The character is shown by its code, because a tab or a zero byte would be unreadable in
        // the message.
        SCOPED_TRACE(std::string("char code ") + std::to_string(static_cast<int>(c.c)) +
                     " in \"" + c.set + "\"");
        EXPECT_EQ(zeb::char_in_set(c.c, c.set), c.expected);
    }
}

}  // namespace
