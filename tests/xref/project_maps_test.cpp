// The maps of --modern: statics marked with their file, the page of the
// definition after every function name, names never cut. The documents are
// worked out by hand from those rules and the layout of the default maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/mode.h"
#include "run/run_context.h"
#include "support/fake_platform.h"
#include "support/toc_run.h"
#include "xref/linking.h"

namespace {

// The same text goes into run_timestamp and into the expected headings, so the comparisons do not
// depend on the clock.
const char stamp[] = "Thu Jan 01 00:00:00 1970";
// Both headings begin with a form feed, because a map normally starts on a new page. The first map
// printed lacks it, so a whole-document comparison must drop that character.
const std::string module_heading =
    std::string("\f\nMODULE INTERACTION MAP\t\t\t\t") + stamp + "\n\n";
const std::string procedure_heading =
    std::string("\f\nPROCEDURE CROSS REFERENCE MAP\t\t\t\t") + stamp + "\n\n";
const std::string ch1 = "          Module Name         Uses These Modules:\n\n";
const std::string ch2 = "          Module Name         Is Used by These Modules:\n\n";
const std::string ch3 = "          Procedure           Uses These Procedures:\n";
const std::string ch4 = "          Procedure Name      Is Used By These Procedures:\n";
const std::string module_a = "\n\tModule: a.c\t\t\t\t\t\t\n\n";
const std::string module_b = "\n\tModule: b.c\t\t\t\t\t\t\n\n";
// Indent of every table row. The names after it stand in columns 20 characters wide, padded with
// blanks even at the end of a row.
const std::string ten(10, ' ');

struct ModernMaps : zebtest::TocRun {
    ModernMaps() {
        ctx.settings.mode.modern = true;
        zeb::choose_mode(ctx);
        ctx.model.files.entries = {zeb::FileEntry{false, "a.c"}, zeb::FileEntry{false, "b.c"}};
    }

    void module(int file, const std::string& text) {
        zeb::TocEntry e;
        e.text = text;
        e.file_index = file;
        ctx.model.toc.entries.push_back(e);
    }
    // A definition of name in file on page; its number among definitions is
    // given, so that a test can place entries out of the order found.
    int definition(const std::string& name, int file, int page, int number, bool is_static) {
        zeb::TocEntry e;
        e.text = name + "()";
        e.function_id = zebtest::define_function(ctx, name, file, is_static);
        e.page = page;
        e.file_index = file;
        e.definition = number;
        e.is_static = is_static;
        ctx.model.toc.entries.push_back(e);
        ctx.model.toc.definition_count = std::max(ctx.model.toc.definition_count, number + 1);
        return e.function_id;
    }
    void call(int file, int caller, const std::string& callee) {
        ctx.model.calls.record(file, caller, callee, 1, -1);
    }
    std::string print() {
        zebtest::run_cross_reference(ctx);
        return out();
    }
};

const std::string legend =
    ten + "* static   ? one of several that may be meant   (n) the page of the definition\n";

// Rows in columns of 20, no blanks after the last name; a static marked
// "*"; a module's use of itself not shown; a legend under the procedure
// maps' headings.
TEST(ModernMaps, AStaticIsMarkedAndNoModuleUsesItself) {
    ModernMaps m;
    m.module(0, module_a);
    int main_id = m.definition("main", 0, 1, 0, false);
    m.module(1, module_b);
    int count = m.definition("count", 1, 3, 1, false);
    int tally = m.definition("tally", 1, 3, 2, true);
    m.call(0, main_id, "count");
    m.call(1, count, "tally");
    m.call(1, tally, "main");
    std::string want = module_heading.substr(1) + ch1 +
                       ten + "a.c                 b.c\n" +
                       ten + "b.c                 a.c\n" +
                       module_heading + ch2 +
                       ten + "a.c                 b.c\n" +
                       ten + "b.c                 a.c\n" +
                       procedure_heading + ch3 + legend +
                       module_a + ten + "main (1)            count (3)\n" +
                       module_b + ten + "count (3)           tally* (3)\n" +
                       ten + "tally* (3)          main (1)\n" +
                       procedure_heading + ch4 + legend +
                       module_a + ten + "main (1)            tally* (3)\n" +
                       module_b + ten + "count (3)           main (1)\n" +
                       ten + "tally* (3)          count (3)\n" + "\f";
    EXPECT_EQ(m.print(), want);
}

TEST(ModernMaps, ARelatedNameCarriesThePageOfItsFirstDefinition) {
    ModernMaps m;
    // twice defined in one file: on page 4 found first, on page 2 found
    // second; the table stands in name order, the page-2 entry first
    m.module(0, module_a);
    int caller = m.definition("caller", 0, 1, 0, false);
    m.module(1, module_b);
    m.definition("twice", 1, 2, 2, false);
    m.definition("twice", 1, 4, 1, false);
    m.call(0, caller, "twice");
    std::string out = m.print();
    // each row its own page; the related name the page of definition 1
    EXPECT_NE(out.find(ch3 + legend + module_a + ten + "caller (1)          twice (4)\n" + module_b +
                       ten + "twice (2)\n" + ten + "twice (4)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(ch4 + legend + module_a + ten + "caller (1)\n" + module_b + ten +
                       "twice (2)           caller (1)\n" + ten + "twice (4)           caller (1)\n"),
              std::string::npos)
        << out;
}

TEST(ModernMaps, TheColumnsAreAsWideAsTheLongestLabelNeeds) {
    ModernMaps m;
    m.module(0, module_a);
    // 19 characters with the page, one more for a mark that may follow the
    // name, two blanks after: columns of 22
    int a = m.definition("abcdefghijklmn", 0, 12, 0, false);
    int b = m.definition("b", 0, 12, 1, false);
    m.call(0, a, "b");
    m.call(0, b, "abcdefghijklmn");
    std::string out = m.print();
    EXPECT_NE(out.find("          Procedure             Uses These Procedures:\n" + legend + module_a +
                       ten + "abcdefghijklmn (12)   b (12)\n" + ten + "b (12)                abcdefghijklmn (12)\n"),
              std::string::npos)
        << out;
}

}  // namespace
