#include "output/dot_output.h"

#include <gtest/gtest.h>

#include <string>

#include "model/view.h"
#include "platform/file_io.h"
#include "support/fake_platform.h"

namespace {

// What write_dot_string makes of a text.
std::string quoted(const std::string& text) {
    return zebtest::written_by([&](zeb::FdWriter& out) {
        std::string scratch;
        zeb::write_dot_string(out, text, scratch);
    });
}

// A lone 0xE9 is not valid UTF-8 and becomes the replacement character EF BF BD, as does a zero
// byte, while the valid pair C3 A9 passes unchanged. A newline is spelled as backslash and n, but
// a tab stays raw.
TEST(DotString, QuotesEscapesAndSpellsEveryText) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"main", "\"main\""},
        {"", "\"\""},
        {"with blank.c", "\"with blank.c\""},
        {"say \"hi\".c", "\"say \\\"hi\\\".c\""},
        {"back\\slash.c", "\"back\\\\slash.c\""},
        {"\\N\\G", "\"\\\\N\\\\G\""},  // no label escapes of DOT survive
        {"two\nlines", "\"two\\nlines\""},
        {"tab\there", "\"tab\there\""},
        {"caf\xE9.c", "\"caf\xEF\xBF\xBD.c\""},
        {std::string("nul\0", 4), "\"nul\xEF\xBF\xBD\""},
        {"\xC3\xA9", "\"\xC3\xA9\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted(c.in), c.out) << c.in;
}

// The pieces of a DOT string joined by DOT's rule ("a" + "b"), each checked
// to be within what Graphviz reads in one string (16,384 bytes, quotes
// included) and to end neither inside a UTF-8 character nor after the
// backslash of an escape; their concatenation, in quotes.
std::string joined(const std::string& written) {
    std::string whole;
    size_t at = 0;
    for (;;) {
        EXPECT_EQ(written[at], '"');
        size_t end = at + 1;
        while (written[end] != '"') end += written[end] == '\\' ? 2 : 1;
        const std::string piece = written.substr(at + 1, end - at - 1);
        EXPECT_LE(piece.size() + 2, 16384u);
        if (!piece.empty()) {
            EXPECT_NE(static_cast<unsigned char>(piece.back()) & 0xC0, 0xC0u) << "a cut character";
        }
        whole += piece;
        if (end + 1 == written.size()) return "\"" + whole + "\"";
        EXPECT_EQ(written.substr(end + 1, 4), " + \"") << "not DOT's rule";
        EXPECT_NE(static_cast<unsigned char>(written[end + 5]) & 0xC0, 0x80u) << "a cut character";
        at = end + 4;
    }
}

TEST(DotString, ALongTextIsSplitByDotsRule) {
    const std::string escape_at_the_cut = std::string(8191, 'a') + "\"" + std::string(9000, 'b');
    const std::string utf8_at_the_cut = std::string(8191, 'a') + "\xC3\xA9" + std::string(9000, 'c');
    const struct {
        const char* what;
        std::string in;
        std::string escaped;
        size_t pieces;
    } cases[] = {
        {"just short enough", std::string(8192, 'x'), std::string(8192, 'x'), 1},
        {"a name of 40,000 characters", std::string(40000, 'n'), std::string(40000, 'n'), 5},
        {"an escape at the cut", escape_at_the_cut,
         std::string(8191, 'a') + "\\\"" + std::string(9000, 'b'), 3},
        {"a character at the cut", utf8_at_the_cut, utf8_at_the_cut, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = quoted(c.in);
        size_t pieces = 1;
        for (size_t p = written.find("\" + \""); p != std::string::npos; p = written.find("\" + \"", p + 1))
            ++pieces;
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(joined(written), "\"" + c.escaped + "\"");
    }
}


}  // namespace

namespace {

// A run put together by hand: a.c defines a, b and c, which call round in
// a ring (a -> b -> c -> a), and d, which calls nothing and is called by
// nothing; e.c's e calls only e. The graphs of it, with the roots and the
// depth given.
class DotGraphs : public ::testing::Test {
protected:
    DotGraphs() : ctx(platform) {
        ctx.model.files.entries.push_back(zeb::FileEntry{false, "a.c"});
        ctx.model.files.entries.push_back(zeb::FileEntry{false, "e.c"});
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            if (name[0] == 'e') ctx.doc.listing.file_index = 1;
            ctx.findings.definition_text = std::string("int ") + name + "(void)";
            zebtest::add_toc_entry(ctx);
            id[name[0] - 'a'] = ctx.findings.current_function_id;
        }
        zeb::CallTable& calls = ctx.model.calls;
        calls.record(0, id[0], "b", 2, 0);
        calls.record(0, id[1], "c", 4, 1);
        calls.record(0, id[2], "a", 6, 2);
        calls.record(1, id[4], "e", 2, 4);
        zebtest::link_calls(ctx);
    }

    std::string graph(bool modules = false) {
        return zebtest::written_by([&](zeb::FdWriter& out) {
            const zeb::FunctionIndex index = zebtest::finished_index(ctx);
            const zeb::ModelView view(ctx.model, ctx.settings, index);
            if (modules) zeb::write_module_graph(view, out);
            else zeb::write_call_graph(view, out);
        });
    }

    // The node and edge lines of the call graph, joined by blanks.
    std::string drawn() {
        std::string text = graph(), result;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.starts_with("    d")) result += line.substr(4, line.find(' ', 4) - 4) + " ";
            else if (line.starts_with("  d")) result += line.substr(2, line.size() - 3) + " ";
        }
        return result;
    }

    zebtest::FakePlatform platform;
    zeb::RunContext ctx;
    int id[5] = {};
};

TEST_F(DotGraphs, WithoutRootsEverythingIsDrawn) {
    EXPECT_EQ(drawn(), "d0 d1 d2 d3 d4 d0 -> d1 d1 -> d2 d2 -> d0 d4 -> d4 ");
}

// Round the ring: each definition once, however often the walk comes back,
// and the edge back to the root drawn; d and e.c are not reached.
TEST_F(DotGraphs, ARootDrawsWhatItReaches) {
    ctx.settings.mode.dot_roots = {"b"};
    EXPECT_EQ(drawn(), "d0 d1 d2 d0 -> d1 d1 -> d2 d2 -> d0 ");
    EXPECT_EQ(graph().find("cluster_1"), std::string::npos) << "a file with nothing drawn has no cluster";
}

TEST_F(DotGraphs, TheDepthCountsTheStepsFromTheRoot) {
    ctx.settings.mode.dot_roots = {"a"};
    const struct {
        int depth;
        const char* drawn;
    } cases[] = {
        {0, "d0 "},
        {1, "d0 d1 d0 -> d1 "},
        // c is two steps away; its call back to a would be a third step
        {2, "d0 d1 d2 d0 -> d1 d1 -> d2 "},
        {3, "d0 d1 d2 d0 -> d1 d1 -> d2 d2 -> d0 "},
    };
    for (const auto& c : cases) {
        ctx.settings.mode.dot_depth = c.depth;
        EXPECT_EQ(drawn(), c.drawn) << "--dot-depth=" << c.depth;
    }
}

// Against the calls: a is reached from c, one step, and from b, two; the
// edges still go from caller to callee.
TEST_F(DotGraphs, CallersAreWhatReachesTheRoot) {
    ctx.settings.mode.dot_roots = {"a"};
    ctx.settings.mode.dot_callers = true;
    ctx.settings.mode.dot_depth = 1;
    EXPECT_EQ(drawn(), "d0 d2 d2 -> d0 ");
    ctx.settings.mode.dot_depth = -1;
    EXPECT_EQ(drawn(), "d0 d1 d2 d0 -> d1 d1 -> d2 d2 -> d0 ");
}

TEST_F(DotGraphs, SeveralRootsDrawWhatAnyOfThemReaches) {
    ctx.settings.mode.dot_roots = {"d", "e"};
    EXPECT_EQ(drawn(), "d3 d4 d4 -> d4 ");
}

// e.c uses only itself and a.c only itself: no relation between files, so
// the module graph has neither a node nor a self-loop.
TEST_F(DotGraphs, TheModuleGraphHasNoSelfLoopAndNoLoneFile) {
    EXPECT_EQ(graph(true), "digraph \"modules\" {\n  node [shape=box];\n}\n");
}

}  // namespace
