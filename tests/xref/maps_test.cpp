// The module interaction maps and the procedure cross-reference maps: row
// layout, continuation lines, the order of rows, the column headings and the
// page breaks.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/toc.h"
#include "listing/profiles.h"
#include "run/run_context.h"
#include "support/fake_platform.h"
#include "support/toc_run.h"
#include "xref/linking.h"

namespace {

const char stamp[] = "Thu Jan 01 00:00:00 1970";

const std::string ch1 = "          Module Name         Uses These Modules:\n\n";
const std::string ch2 = "          Module Name         Is Used by These Modules:\n\n";
const std::string ch3 = "          Procedure           Uses These Procedures:\n";
const std::string ch4 = "          Procedure Name      Is Used By These Procedures:\n";

// Unnumbered headings with printer codes on and the plain profile; both
// titles are long enough to get no tabs after them.
const std::string module_heading =
    std::string("\nMODULE INTERACTION MAP\t\t\t\t") + stamp + "\n\n";
const std::string procedure_heading =
    std::string("\nPROCEDURE CROSS REFERENCE MAP\t\t\t\t") + stamp + "\n\n";

const std::string module_a = "\n\tModule: A.C\t\t\t\t\t\t\n\n";
const std::string module_b = "\n\tModule: B.C\t\t\t\t\t\t\n\n";

std::string sp(size_t n) { return std::string(n, ' '); }

// "%-19.19s " worked out by hand: the first 19 characters, padded to 19, a blank.
std::string col(const std::string& name) {
    std::string s = name.substr(0, 19);
    return s + sp(20 - s.size());
}
std::string row_start(const std::string& name) { return sp(10) + col(name); }
const std::string continuation = "\n" + sp(30);

struct MapRun : zebtest::TocRun {
    MapRun() {
        // left over from the listing; the cross-reference step resets them
        ctx.doc.page.page_number = 9;
        ctx.doc.page.line_count = 40;
    }

    // The maps as the cross-reference step prints them. No references are
    // recorded, so the linking adds nothing to the lists set up by the test.
    std::string print() {
        zebtest::run_cross_reference(ctx);
        return out();
    }
    void files(const std::vector<std::string>& names) {
        for (const std::string& n : names) ctx.model.files.entries.push_back(zeb::FileEntry{false, n});
    }
    int define(const std::string& name, int file) { return zebtest::define_function(ctx, name, file); }
    void entry(const std::string& text, int id) {
        ctx.model.toc.entries.push_back(zeb::TocEntry{text, id ? 1 : 0, id});
    }
    void uses(int m, const std::vector<int>& modules) {
        for (int v : modules) zeb::add_unique(ctx.model.arena, ctx.model.xref.module_uses[static_cast<size_t>(m)], v);
    }
    void used_by(int m, const std::vector<int>& modules) {
        for (int v : modules)
            zeb::add_unique(ctx.model.arena, ctx.model.xref.module_used_by[static_cast<size_t>(m)], v);
    }
    void calls(int id, const std::vector<int>& ids) {
        zeb::FunctionInfo* f = zeb::find_function_by_id(ctx.model.toc.function_tree, id);
        if (f == nullptr) throw std::runtime_error("no id");
        for (int v : ids) zeb::add_unique(ctx.model.arena, f->calls, v);
    }
    void called_by(int id, const std::vector<int>& ids) {
        zeb::FunctionInfo* f = zeb::find_function_by_id(ctx.model.toc.function_tree, id);
        if (f == nullptr) throw std::runtime_error("no id");
        for (int v : ids) zeb::add_unique(ctx.model.arena, f->called_by, v);
    }
};

TEST(PrintMaps, WholeMapsOfThreeModules) {
    MapRun r;
    r.files({"MAIN.C", "UTIL.C", "IO.C"});
    int main_id = r.define("main", 0);
    int util = r.define("util", 1);
    int io = r.define("io_read", 2);
    const std::string mm = "\n\tModule: MAIN.C\t\t\t\t\t\n\n";
    const std::string mu = "\n\tModule: UTIL.C\t\t\t\t\t\n\n";
    const std::string mi = "\n\tModule: IO.C\t\t\t\t\t\t\n\n";
    r.entry(mm, 0);
    r.entry("int main()", main_id);
    r.entry(mu, 0);
    r.entry("util()", util);
    r.entry(mi, 0);
    r.entry("io_read()", io);
    r.uses(0, {1, 2});
    r.used_by(1, {0});
    r.used_by(2, {0});
    r.calls(main_id, {util, io});
    r.called_by(util, {main_id});
    r.called_by(io, {main_id});

    // 10 blanks, each name padded to 19 columns and followed by one blank
    const std::string main_uses =
        "          MAIN.C              UTIL.C              IO.C                \n";
    ASSERT_EQ(main_uses.size(), 71u);
    const std::string util_used = "          UTIL.C              MAIN.C              \n";
    const std::string io_used = "          IO.C                MAIN.C              \n";
    const std::string main_calls =
        "          main                util                io_read             \n";
    const std::string util_row = "          util                \n";
    const std::string io_row = "          io_read             \n";
    const std::string main_row = "          main                \n";
    const std::string util_called = "          util                main                \n";
    const std::string io_called = "          io_read             main                \n";
    ASSERT_EQ(util_used.size(), 51u);
    ASSERT_EQ(util_row.size(), 31u);

    const std::string expected =
        module_heading + ch1 + main_uses +
        "\f" + module_heading + ch2 + util_used + io_used +
        "\f" + procedure_heading + ch3 + mm + main_calls + mu + util_row + mi + io_row +
        "\f" + procedure_heading + ch4 + mm + main_row + mu + util_called + mi + io_called +
        "\f";
    EXPECT_EQ(r.print(), expected);
    EXPECT_EQ(r.ctx.doc.page.page_title, "PROCEDURE CROSS REFERENCE MAP");
}

TEST(PrintMaps, ContinuationAfterThreeNames) {
    const std::vector<std::string> names = {"A.C", "B.C", "C.C", "D.C", "E.C", "F.C", "G.C",
                                            "H.C"};
    struct Case {
        int related;
        std::string row;
    };
    const Case cases[] = {
        {1, row_start("A.C") + col("B.C") + "\n"},
        {3, row_start("A.C") + col("B.C") + col("C.C") + col("D.C") + "\n"},
        {4, row_start("A.C") + col("B.C") + col("C.C") + col("D.C") + continuation + col("E.C") +
                "\n"},
        {6, row_start("A.C") + col("B.C") + col("C.C") + col("D.C") + continuation + col("E.C") +
                col("F.C") + col("G.C") + "\n"},
        {7, row_start("A.C") + col("B.C") + col("C.C") + col("D.C") + continuation + col("E.C") +
                col("F.C") + col("G.C") + continuation + col("H.C") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.related);
        MapRun r;
        r.files(names);
        std::vector<int> related;
        for (int m = 1; m <= c.related; ++m) related.push_back(m);
        r.uses(0, related);
        // the other maps are empty: their column headings follow on the page
        // that the row has filled past its heading
        EXPECT_EQ(r.print(),
                  module_heading + ch1 + c.row + "\f" + module_heading + ch2 + ch3 + ch4 + "\f");
    }
    // the fourth name stands in columns 31 to 50 of the continuation line
    const std::string line = sp(30) + col("E.C");
    EXPECT_EQ(line.substr(30, 3), "E.C");
    EXPECT_EQ(line.size(), 50u);
}

TEST(PrintMaps, NamesCutTo19AndTheStandardInput) {
    MapRun r;
    r.ctx.model.files.entries.push_back(zeb::FileEntry{false, "src/very/long/path/name.c"});
    r.ctx.model.files.entries.push_back(zeb::FileEntry{true, ""});
    int long_id = r.define("abcdefghijklmnopqrstuvwxy", 0);
    int short_id = r.define("short", 1);
    r.entry(module_a, 0);
    r.entry("int abcdefghijklmnopqrstuvwxy(a)", long_id);
    r.entry("short()", short_id);
    r.entry("short(b)", short_id);  // a second definition gives the same row
    r.uses(0, {1});
    r.uses(1, {0});
    r.calls(long_id, {short_id});
    r.calls(short_id, {long_id});

    const std::string uses0 = "          src/very/long/path/ Standard Input      \n";
    const std::string uses1 = "          Standard Input      src/very/long/path/ \n";
    const std::string long_row = "          abcdefghijklmnopqrs short               \n";
    const std::string short_row = "          short               abcdefghijklmnopqrs \n";
    const std::string long_alone = "          abcdefghijklmnopqrs \n";
    const std::string short_alone = "          short               \n";
    const std::string expected =
        module_heading + ch1 + uses0 + uses1 +
        "\f" + module_heading + ch2 +                     // the used-by table is empty
        ch3 + module_a + long_row + short_row + short_row +  // still on the same page
        "\f" + procedure_heading + ch4 + module_a + long_alone + short_alone + short_alone +
        "\f";
    EXPECT_EQ(r.print(), expected);
}

TEST(PrintMaps, NoRelationsAtAll) {
    MapRun r;
    r.files({"A.C", "B.C"});
    int f = r.define("f", 0);
    int g = r.define("g", 1);
    r.entry(module_a, 0);
    r.entry("f()", f);
    r.entry(module_b, 0);
    r.entry("g()", g);
    const std::string rows = module_a + row_start("f") + "\n" + module_b + row_start("g") + "\n";
    // both module maps are their column headings alone; the first procedure
    // map follows on the same page, the second starts a new one
    EXPECT_EQ(r.print(), module_heading + ch1 + ch2 + ch3 + rows + "\f" + procedure_heading +
                             ch4 + rows + "\f");
}

TEST(PrintMaps, EmptyMapsAloneOnTheirPage) {
    struct Case {
        const char* what;
        std::string header;
        int header_lines;
        std::string expected;
    };
    const std::string hdr = "HEADER LINE\n";
    const Case cases[] = {
        {"no header text: one page", "", 0,
         module_heading + ch1 + ch2 + ch3 + ch4 + "\f"},
        {"header text: every map on a new page", hdr, 1,
         module_heading + hdr + ch1 + "\f" + module_heading + hdr + ch2 + "\f" +
             procedure_heading + hdr + ch3 + "\f" + procedure_heading + hdr + ch4 + "\f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapRun r;
        r.files({"A.C"});
        r.ctx.settings.header_text = c.header;
        r.ctx.settings.header_line_count = c.header_lines;
        EXPECT_EQ(r.print(), c.expected);
    }
}

TEST(PrintMaps, PageBreakInsideAContinuation) {
    const std::string three = row_start("A.C") + col("B.C") + col("C.C") + col("D.C");
    struct Case {
        int page_limit;
        std::string expected;
    };
    const Case cases[] = {
        // heading 3; the continuation line makes 4, and 4 + 5 > 8: the page
        // ends after the 30 blanks; on the new page the column heading, a
        // newline, 30 blanks and the fourth name; the row ends at 5, and
        // 5 + 5 > 8 gives one more heading block, below which the other
        // (empty) maps follow
        {8, module_heading + ch1 + three + continuation + "\f" + module_heading + ch1 +
                continuation + col("E.C") + "\n" + "\f" + module_heading + ch1 + ch2 + ch3 +
                ch4 + "\f"},
        // 4 + 5 is not more than 9: no break inside the row; it ends at 5
        {9, module_heading + ch1 + three + continuation + col("E.C") + "\n" + "\f" +
                module_heading + ch1 + ch2 + ch3 + ch4 + "\f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page_limit);
        MapRun r;
        r.ctx.doc.page.page_limit = c.page_limit;
        r.files({"A.C", "B.C", "C.C", "D.C", "E.C"});
        r.uses(0, {1, 2, 3, 4});
        EXPECT_EQ(r.print(), c.expected);
    }
}

TEST(PrintMaps, PageTestAfterEveryProcedureEntry) {
    MapRun r;
    r.ctx.doc.page.page_limit = 10;
    r.entry(module_a, 0);
    for (int i = 1; i <= 4; ++i) {
        std::string name = "f" + std::to_string(i);
        r.entry(name + "()", r.define(name, 0));
    }
    auto row = [](int i) { return row_start("f" + std::to_string(i)) + "\n"; };
    // module heading entry: 3 + 3 = 6 and 6 + 5 > 10 ends the page; on the
    // new page f1 4, f2 5, f3 6: a new page again, where f4 makes 4; the
    // second map starts a page (4 > 3) and goes the same way
    const std::string expected =
        module_heading + ch1 + ch2 + ch3 + module_a +
        "\f" + procedure_heading + ch3 + row(1) + row(2) + row(3) +
        "\f" + procedure_heading + ch3 + row(4) +
        "\f" + procedure_heading + ch4 + module_a +
        "\f" + procedure_heading + ch4 + row(1) + row(2) + row(3) +
        "\f" + procedure_heading + ch4 + row(4) + "\f";
    EXPECT_EQ(r.print(), expected);
}

TEST(PrintMaps, PageTestAfterEveryModuleRow) {
    MapRun r;
    r.ctx.doc.page.page_limit = 9;
    r.files({"A.C", "B.C", "C.C", "D.C"});
    r.uses(0, {1});
    r.uses(1, {2});
    r.uses(2, {3});
    r.uses(3, {0});
    // rows at 4 and 5 (4 + 5 = 9 stays), the second row makes 5 + 5 > 9
    const std::string expected =
        module_heading + ch1 + row_start("A.C") + col("B.C") + "\n" + row_start("B.C") +
        col("C.C") + "\n" + "\f" + module_heading + ch1 + row_start("C.C") + col("D.C") + "\n" +
        row_start("D.C") + col("A.C") + "\n" + "\f" + module_heading + ch1 + ch2 + ch3 + ch4 +
        "\f";
    EXPECT_EQ(r.print(), expected);
}

TEST(PrintMaps, EmptyNameShowsNineteenBlanks) {
    MapRun r;
    int id = r.define("", 0);
    r.entry(module_a, 0);
    r.entry("(x)", id);
    r.calls(id, {id});
    r.called_by(id, {id});
    const std::string row = sp(10) + sp(20) + sp(20) + "\n";
    EXPECT_EQ(r.print(), module_heading + ch1 + ch2 + ch3 + module_a + row + "\f" +
                             procedure_heading + ch4 + module_a + row + "\f");
}

TEST(PrintMaps, PrinterStringsOfTheProfile) {
    const std::string uon = "\x1b-\x01";
    const std::string uoff("\x1b-\x00", 3);
    struct Case {
        const char* what;
        int printer_codes;
        std::string expected;
    };
    const std::string coded_heading = std::string("\n\x0eMODULE INTERACTION MAP\x12\t\t\t\t") +
                                      stamp + "\n\n";
    const Case cases[] = {
        {"printer codes off: reset and underline still sent, no eject", 0,
         "\x1b@" + std::string("\n\t\t\t\t\t\t\n\n") + uon + ch1 + uoff + uon + ch2 + uoff + uon +
             ch3 + uoff + uon + ch4 + uoff},
        {"printer codes on", 1,
         "\x1b@" + coded_heading + uon + ch1 + uoff + uon + ch2 + uoff + uon + ch3 + uoff + uon +
             ch4 + uoff + "\x0c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapRun r;
        r.ctx.doc.page.profile = &zeb::profiles[0];
        r.ctx.settings.options.printer_codes = c.printer_codes;
        EXPECT_EQ(r.print(), c.expected);
    }
}

}  // namespace
