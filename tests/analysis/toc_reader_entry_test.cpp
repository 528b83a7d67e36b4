// Entries that a reader adds with its own text, name position and static
// flag: what the entry and the tree record, where the printed name stands,
// the order by name, and the room an entry's text has on the page.
#include <gtest/gtest.h>

#include <string>

#include "analysis/toc.h"
#include "listing/contents.h"
#include "run/run_context.h"
#include "support/fake_platform.h"
#include "support/toc_run.h"

namespace {

const char stamp[] = "Thu Jan 01 00:00:00 1970";
const std::string toc_heading = std::string("\nTABLE of CONTENTS\t\t\t\t") + stamp + "\n\n";
const std::string module_a = "\n\tModule: A.C\t\t\t\t\t\t\n\n";

std::string sp(size_t n) { return std::string(n, ' '); }
std::string dots(size_t n) { return std::string(n, '.'); }

struct ReaderRun : zebtest::TocRun {
    void add(const std::string& text, size_t name_offset, const std::string& name, bool is_static,
             int page = 1) {
        ctx.doc.page.page_number = page;
        zeb::add_toc_entry(ctx.findings, ctx.doc.listing, ctx.doc.page.page_number, zeb::TocDefinition{text, name_offset, name, is_static});
    }
};

TEST(TocReaderEntry, RecordsWhatTheReaderFound) {
    ReaderRun r;
    r.ctx.doc.listing.file_index = 2;
    r.ctx.doc.listing.file_line = 17;
    r.add("static struct pid **task_pid_ptr(struct task_struct *task)", 20, "task_pid_ptr", true,
          4);
    r.ctx.doc.listing.file_line = 30;
    r.add("int main(void)", 4, "main", false, 5);

    ASSERT_EQ(r.ctx.model.toc.toc_count(), 2);
    const zeb::TocEntry& e = r.ctx.model.toc.entries[0];
    EXPECT_EQ(e.text, "static struct pid **task_pid_ptr(struct task_struct *task)");
    EXPECT_EQ(zeb::name_offset_of(e), 20u);
    EXPECT_EQ(e.page, 4);
    EXPECT_EQ(e.file_index, 2);
    EXPECT_EQ(e.line, 17);
    EXPECT_EQ(e.definition, 0);
    EXPECT_TRUE(e.is_static);
    EXPECT_EQ(e.function_id, 1);
    const zeb::TocEntry& f = r.ctx.model.toc.entries[1];
    EXPECT_EQ(f.line, 30);
    EXPECT_EQ(f.definition, 1);
    EXPECT_FALSE(f.is_static);
    EXPECT_EQ(f.function_id, 2);
    // the last one is the current function, under the reader's name
    ASSERT_TRUE(r.ctx.findings.current_function.has_value());
    EXPECT_EQ(*r.ctx.findings.current_function, "main");
    EXPECT_EQ(r.ctx.findings.current_function_id, 2);
    EXPECT_EQ(r.ctx.findings.current_definition, 1);
    EXPECT_EQ(r.ctx.model.toc.definition_count, 2);
}

TEST(TocReaderEntry, ANamePositionPastTheTextIsTakenAsItsEnd) {
    ReaderRun r;
    r.ctx.model.toc.entries.push_back(zeb::TocEntry{module_a, 0, 0});
    r.add("int f(void)", 40, "f", false);
    r.add("int g(void)", 4, "g", false);
    EXPECT_EQ(zeb::name_offset_of(r.ctx.model.toc.entries[1]), 11u);
    zeb::sort_toc(r.ctx.doc);  // an empty key: first
    EXPECT_EQ(r.ctx.model.toc.entries[1].text, "int f(void)");
    zeb::print_toc(r.ctx.doc);
    EXPECT_EQ(r.out(), toc_heading + module_a + sp(9) + "int f(void) " + dots(68 - 20) + " 1\n" +
                           sp(16) + "int g(void) " + dots(68 - 27) + " 1\n" + "\f");
}

TEST(TocReaderEntry, TheLineDetectorsEntryTakesItsNameFromTheText) {
    ReaderRun r;
    r.ctx.findings.definition_text = "char **pp(x)";
    zebtest::add_toc_entry(r.ctx);
    const zeb::TocEntry& e = r.ctx.model.toc.entries.back();
    EXPECT_EQ(zeb::name_offset_of(e), zeb::name_start("char **pp(x)"));
    EXPECT_FALSE(e.is_static);
    EXPECT_EQ(*r.ctx.findings.current_function, "*pp");
    // an entry made without a name position takes it from its text
    zeb::TocEntry plain{"int main(x)", 1, 1};
    EXPECT_EQ(zeb::name_offset_of(plain), 4u);
}

TEST(TocReaderEntry, PrintedWithTheNameInColumn21) {
    ReaderRun r;
    r.ctx.settings.options.sort_by_name = 0;
    r.ctx.model.toc.entries.push_back(zeb::TocEntry{module_a, 0, 0});
    // the line detector would take "*pp" and "int" for the names here
    r.add("int **pp(int x)", 6, "pp", false, 3);
    r.add("int (name)(int x)", 5, "name", false, 4);
    r.add("static struct pid **task_pid_ptr(struct task_struct *task)", 20, "task_pid_ptr", true,
          12);
    zeb::print_toc(r.ctx.doc);
    const std::string expected =
        toc_heading + module_a +
        sp(14) + "int **pp(int x) " + dots(68 - 14 - 15) + " 3\n" +
        sp(15) + "int (name)(int x) " + dots(68 - 15 - 17) + " 4\n" +
        "static struct pid **task_pid_ptr(struct task_struct *task) " + dots(68 - 58) + " 12\n" +
        "\f";
    EXPECT_EQ(r.out(), expected);
}

TEST(TocReaderEntry, SortedByTheName) {
    ReaderRun r;
    r.ctx.model.toc.entries.push_back(zeb::TocEntry{module_a, 0, 0});
    r.add("int (zeta)(void)", 5, "zeta", false);   // by its text it would sort as "int ..."
    r.add("static int kiwi(void)", 11, "kiwi", true);
    r.add("void *Apple(int n)", 6, "Apple", false);  // letter case is ignored
    zeb::sort_toc(r.ctx.doc);
    ASSERT_EQ(r.ctx.model.toc.toc_count(), 4);
    EXPECT_EQ(r.ctx.model.toc.entries[1].text, "void *Apple(int n)");
    EXPECT_EQ(r.ctx.model.toc.entries[2].text, "static int kiwi(void)");
    EXPECT_EQ(r.ctx.model.toc.entries[3].text, "int (zeta)(void)");
    EXPECT_EQ(zeb::name_offset_of(r.ctx.model.toc.entries[3]), 5u);
}

TEST(TocReaderEntry, RoomForTheTextOnTheLine) {
    struct Case {
        int width;
        size_t name_offset;
        int page;
        size_t room;
    };
    const Case cases[] = {
        {132, 4, 7, 132 - 16 - 5 - 1},   // blanks to column 20, " ... ", "7"
        {132, 30, 7, 132 - 0 - 5 - 1},   // no blanks before a late name
        {132, 30, 123, 132 - 5 - 3},
        {80, 19, 1, 80 - 1 - 5 - 1},
        {22, 4, 1, 0},  // no room at all
        {0, 30, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.name_offset));
        ReaderRun r;
        r.ctx.settings.options.page_width = c.width;
        EXPECT_EQ(zeb::toc_text_room(r.ctx.settings.options.page_width, c.name_offset, c.page), c.room);
    }
    // a text of exactly that room fills the printed line to the page width
    ReaderRun r;
    r.ctx.settings.options.sort_by_name = 0;
    r.ctx.settings.options.page_width = 100;
    r.ctx.settings.rules.toc_pages_at_margin = true;
    size_t room = zeb::toc_text_room(r.ctx.settings.options.page_width, 4, 9);
    std::string text = "int f(" + std::string(room - 7, 'x') + ")";
    r.add(text, 4, "f", false, 9);
    zeb::print_toc(r.ctx.doc);
    std::string out = r.out();
    size_t start = toc_heading.size();
    size_t end = out.find('\n', start);
    EXPECT_EQ(end - start, 100u);
    EXPECT_EQ(out.substr(start, end - start), sp(16) + text + " ... 9");
}

}  // namespace
