// The table of contents: the name position and the bare name of a header, the
// entries and the function-name tree, the sort within each file, the printed
// table with its columns and page breaks, and the entry limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/function_tree.h"
#include "analysis/toc.h"
#include "listing/contents.h"
#include "listing/profiles.h"
#include "platform/file_io.h"
#include "model/messages.h"
#include "run/run_context.h"
#include "support/fake_platform.h"

namespace {

const char stamp[] = "Thu Jan 01 00:00:00 1970";

using zebtest::temp_fd;

// A run context whose standard output and error are temporary files.
struct TocRun {
    TocRun() {
        out_fd = temp_fd();
        err_fd = temp_fd();
        ctx.doc.stdout_fd = out_fd;
        ctx.messages.fd = err_fd;
        ctx.doc.page.profile = &zeb::profiles[2];
        ctx.doc.page.run_timestamp = stamp;
        ctx.doc.page.page_limit = 56;
        ctx.messages.program_name = "zebu";
    }
    ~TocRun() {
        ctx.doc.std_out.reset();
        close(out_fd);
        close(err_fd);
    }
    TocRun(const TocRun&) = delete;
    TocRun& operator=(const TocRun&) = delete;

    std::string out() {
        if (ctx.doc.std_out) ctx.doc.std_out->flush();
        return zebtest::read_fd_contents(out_fd);
    }
    std::string err() const { return zebtest::read_fd_contents(err_fd); }

    void entry(const std::string& text, int page, int id) {
        ctx.model.toc.entries.push_back(zeb::TocEntry{text, page, id});
    }
    void define(const std::string& text, int page, int file) {
        ctx.findings.definition_text = text;
        ctx.doc.page.page_number = page;
        ctx.doc.listing.file_index = file;
        zebtest::add_toc_entry(ctx);
    }

    zebtest::FakePlatform platform;
    zeb::RunContext ctx{platform};
    int out_fd = -1, err_fd = -1;
};

std::string sp(size_t n) { return std::string(n, ' '); }
std::string dots(size_t n) { return std::string(n, '.'); }

// The heading of an unnumbered page of the table with printer codes on and
// the plain profile: the title is 17 characters, so no tabs follow it.
const std::string toc_heading = std::string("\nTABLE of CONTENTS\t\t\t\t") + stamp + "\n\n";
const std::string module_a = "\n\tModule: A.C\t\t\t\t\t\t\n\n";
const std::string module_b = "\n\tModule: B.C\t\t\t\t\t\t\n\n";

// ---------------------------------------------------------------- names

TEST(TocNameStart, PositionOfTheName) {
    struct Case {
        std::string text;
        size_t expected;
    };
    const Case cases[] = {
        {"int main(argc, argv)", 4},
        {"static char *copy(s)", 13},
        {"main (x)", 0},
        {"f(x)", 0},
        {"char **pp(x)", 6},
        {"int **pp(x)", 5},
        {"**x(y)", 1},
        {"*copy_name(s)", 1},
        {"char *copy_name(s)", 6},
        {"struct node *make_node (int v)", 13},
        {"int  main  (x)", 5},
        {"a (x)", 0},
        {"x(", 0},
        {"int main(argc,", 4},
        {"int *(x)", 5},
        {"(x)", 3},  // no '(' after the first character: the end of the text
        {"()", 2},
        {"", 0},
        {"main", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zeb::name_start(c.text), c.expected);
    }
}

TEST(TocFunctionNameOf, BareNameOfTheHeader) {
    struct Case {
        std::string text;
        std::string name;
    };
    const Case cases[] = {
        {"int main(argc, argv)", "main"},
        {"static char *copy(s)", "copy"},
        {"main (x)", "main"},
        {"f(x)", "f"},
        {"char **pp(x)", "*pp"},
        {"(x)", ""},
        {"   (x)", ""},
        {"int *(x)", ""},
        {"int main(argc,", "main"},
        {"f(x", "f"},
        {"x(", "x"},
        {"*copy_name(s)", "copy_name"},
        {"struct node *make_node (int v)", "make_node"},
        {"int  main  (x)", "main"},
        {"a (x)", "a"},
        {"main(void)", "main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zeb::function_name_of(c.text), c.name);
    }
}

// The bare name by the rule as stated: the text from the name on, the first
// '(' to the first ')' after it overwritten with spaces, then the spaces at
// both ends removed; on random texts of the characters that matter.
TEST(TocFunctionNameOf, AgreesWithTheRuleOnRandomTexts) {
    unsigned seed = 11;
    const char alphabet[] = "ab (*)x";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (int len = static_cast<int>(seed % 13); len > 0; --len) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % 7];
        }
        seed = seed * 1103515245u + 12345u;
        std::string name = text.substr(zeb::name_start(text));
        size_t open = name.find('(');
        if (open != std::string::npos) {
            size_t close = name.find(')', open);
            size_t end = close == std::string::npos ? name.size() : close + 1;
            for (size_t i = open; i < end; ++i) name[i] = ' ';
        }
        size_t first = name.find_first_not_of(' ');
        name = first == std::string::npos
                   ? std::string()
                   : name.substr(first, name.find_last_not_of(' ') - first + 1);
        ASSERT_EQ(zeb::function_name_of(text), name) << "[" << text << "]";
    }
}

// ---------------------------------------------------------------- entries

TEST(TocAddEntry, EntriesCurrentFunctionAndTree) {
    TocRun r;
    struct Def {
        const char* text;
        int page;
        int file;
        const char* name;
        int id;
    };
    const Def defs[] = {
        {"int main(argc, argv)", 1, 0, "main", 1},
        {"static char *copy(s)", 2, 0, "copy", 2},
        {"Main()", 4, 1, "Main", 3},
        {"int main(x)", 5, 1, "main", 1},  // same name: same id
        {"(x)", 5, 1, "", 4},              // an empty name is still a function
        {"char **pp(x)", 6, 1, "*pp", 5},
    };
    for (const Def& d : defs) {
        SCOPED_TRACE(d.text);
        r.define(d.text, d.page, d.file);
        ASSERT_TRUE(r.ctx.findings.current_function.has_value());
        EXPECT_EQ(*r.ctx.findings.current_function, d.name);
        EXPECT_EQ(r.ctx.findings.current_function_id, d.id);
        const zeb::TocEntry& e = r.ctx.model.toc.entries.back();
        EXPECT_EQ(e.text, d.text);
        EXPECT_EQ(e.page, d.page);
        EXPECT_EQ(e.function_id, d.id);
    }
    EXPECT_EQ(r.ctx.model.toc.toc_count(), 6);
    EXPECT_EQ(r.ctx.model.toc.function_id_count, 5);

    // byte-wise order: "main" at the root; "copy", "Main", "" and "*pp" all
    // below it on the left
    const zeb::FunctionNode* root = r.ctx.model.toc.function_tree;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->info->name, "main");
    EXPECT_EQ(root->info->file_index, 0);  // kept from the first definition
    EXPECT_EQ(root->right, nullptr);
    const zeb::FunctionNode* copy = root->left;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->info->name, "copy");
    EXPECT_EQ(copy->info->id, 2);
    EXPECT_EQ(copy->right, nullptr);
    const zeb::FunctionNode* cap = copy->left;
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->info->name, "Main");
    EXPECT_EQ(cap->info->file_index, 1);
    EXPECT_EQ(cap->right, nullptr);
    const zeb::FunctionNode* empty = cap->left;
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->info->name, "");
    EXPECT_EQ(empty->info->id, 4);
    EXPECT_EQ(empty->left, nullptr);
    ASSERT_NE(empty->right, nullptr);
    EXPECT_EQ(empty->right->info->name, "*pp");
    EXPECT_EQ(empty->right->info->id, 5);
    EXPECT_EQ(empty->right->left, nullptr);
    EXPECT_EQ(empty->right->right, nullptr);
    EXPECT_EQ(root->info->calls, nullptr);
    EXPECT_EQ(root->info->called_by, nullptr);
}

TEST(TocAddEntry, InsertFunctionNameIntoAnEmptyTree) {
    TocRun r;
    int counter = 0, id = 0;
    zeb::FunctionNode* root = zeb::insert_function_name(r.ctx.model.arena, nullptr, "b", r.ctx.doc.listing.file_index, counter, id);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(zeb::insert_function_name(r.ctx.model.arena, root, "c", r.ctx.doc.listing.file_index, counter, id), root);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(zeb::insert_function_name(r.ctx.model.arena, root, "a", r.ctx.doc.listing.file_index, counter, id), root);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(zeb::insert_function_name(r.ctx.model.arena, root, "c", r.ctx.doc.listing.file_index, counter, id), root);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(counter, 3);
    ASSERT_NE(root->left, nullptr);
    ASSERT_NE(root->right, nullptr);
    EXPECT_EQ(root->left->info->name, "a");
    EXPECT_EQ(root->right->info->name, "c");
}

// The tree must be the one plain strcmp insertion builds, node for node:
// which of several names that differ in case a look-up finds depends on its
// shape. Names share long prefixes, end around the eighth byte, and hold
// bytes from 0x80 up.
TEST(TocAddEntry, TheTreeIsTheOneStrcmpBuilds) {
    struct Plain {
        std::string name;
        int id;
        std::unique_ptr<Plain> left, right;
    };
    TocRun r;
    std::unique_ptr<Plain> plain;
    zeb::FunctionNode* root = nullptr;
    int counter = 0, plain_count = 0;
    unsigned seed = 9;
    const char* stems[] = {"ext2_", "ext2_get", "ext2_get_", "Ext2", "a", "", "fat_\xe9", "fat_"};
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string name = stems[(seed >> 16) % 8];
        for (unsigned k = (seed >> 8) % 5; k > 0; --k)
            name += static_cast<char>("abAB_\x80\xff"[(seed >> (k * 3)) % 7]);
        int id = 0;
        root = zeb::insert_function_name(r.ctx.model.arena, root, name, r.ctx.doc.listing.file_index, counter, id);
        std::unique_ptr<Plain>* link = &plain;
        while (*link && std::strcmp((*link)->name.c_str(), name.c_str()) != 0)
            link = std::strcmp((*link)->name.c_str(), name.c_str()) > 0 ? &(*link)->left
                                                                         : &(*link)->right;
        if (!*link) *link = std::make_unique<Plain>(Plain{name, ++plain_count, nullptr, nullptr});
        ASSERT_EQ(id, (*link)->id) << name;
    }
    // the same shape: walk both trees together
    std::vector<std::pair<const zeb::FunctionNode*, const Plain*>> stack{{root, plain.get()}};
    while (!stack.empty()) {
        auto [node, want] = stack.back();
        stack.pop_back();
        ASSERT_EQ(node == nullptr, want == nullptr);
        if (!node) continue;
        ASSERT_EQ(node->info->name, want->name);
        stack.push_back({node->left, want->left.get()});
        stack.push_back({node->right, want->right.get()});
    }
}

TEST(TocAddModuleEntry, TextWithItsTabs) {
    struct Case {
        const char* title;
        std::string text;
    };
    const Case cases[] = {
        {"MAIN.C", "\n\tModule: MAIN.C\t\t\t\t\t\n\n"},                  // w 24: 5 tabs
        {"A.C", "\n\tModule: A.C\t\t\t\t\t\t\n\n"},                      // w 15: 6 tabs
        {"", "\n\tModule: \t\t\t\t\t\t\t\n\n"},                           // w 6: 7 tabs
        {"Standard Input", "\n\tModule: Standard Input\t\t\n\n"},        // w 48: 2 tabs
        {"abcdefghijklmnop", "\n\tModule: abcdefghijklmnop\t\n\n"},      // w 54: 1 tab
        {"abcdefghijklmnopq", "\n\tModule: abcdefghijklmnopq\n\n"},      // w 57: none
        {"abcdefghijklmnopqrst", "\n\tModule: abcdefghijklmnopqrst\n\n"},  // w 66: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TocRun r;
        r.ctx.doc.page.page_title = c.title;
        zeb::add_module_entry(r.ctx.doc);
        ASSERT_EQ(r.ctx.model.toc.toc_count(), 1);
        EXPECT_EQ(r.ctx.model.toc.entries[0].text, c.text);
        EXPECT_EQ(r.ctx.model.toc.entries[0].page, 0);
        EXPECT_EQ(r.ctx.model.toc.entries[0].function_id, 0);
    }
}

TEST(TocAddModuleEntry, StoresThePrinterStringsWithoutPrinterCodes) {
    TocRun r;
    r.ctx.doc.page.profile = &zeb::profiles[0];
    r.ctx.settings.options.printer_codes = 0;
    r.ctx.doc.page.page_title = "MAIN.C";
    zeb::add_module_entry(r.ctx.doc);
    ASSERT_EQ(r.ctx.model.toc.toc_count(), 1);
    EXPECT_EQ(r.ctx.model.toc.entries[0].text, "\n\tModule: \x0eMAIN.C\x12\t\t\t\t\t\n\n");
}

// ---------------------------------------------------------------- limit

TEST(TocLimit, The1025thEntryEndsTheRun) {
    struct Case {
        const char* what;
        bool module;
    };
    const Case cases[] = {{"definition", false}, {"module heading", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TocRun r;
        r.ctx.doc.page.page_title = "A.C";
        r.ctx.model.toc.entries.resize(1023, zeb::TocEntry{"f()", 1, 1});
        r.ctx.findings.definition_text = "g()";
        if (c.module) zeb::add_module_entry(r.ctx.doc);
        else zebtest::add_toc_entry(r.ctx);
        EXPECT_EQ(r.ctx.model.toc.toc_count(), 1024);
        EXPECT_EQ(r.err(), "");
        int status = -1;
        try {
            if (c.module) zeb::add_module_entry(r.ctx.doc);
            else zebtest::add_toc_entry(r.ctx);
        } catch (const zeb::RunExit& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(r.err(), "zebu: too many table of contents entries\n");
        EXPECT_EQ(r.ctx.model.toc.toc_count(), 1024);
    }
}

TEST(TocLimit, WholeRunWithTooManyDefinitions) {
    struct Case {
        int definitions;
        int status;
    };
    // the module heading is an entry too: 1 + 1023 fit, 1 + 1024 do not
    const Case cases[] = {{1023, 0}, {1024, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definitions);
        zebtest::InProcessRun run;
        std::string source;
        for (int i = 0; i < c.definitions; ++i) source += "f" + std::to_string(i) + "()\n";
        run.write_file("a.c", source);
        EXPECT_EQ(run.run({"a.c"}), c.status);
        const std::string message = "zeb: too many table of contents entries\n";
        if (c.status == 1) {
            EXPECT_NE(run.err().find(message), std::string::npos);
            EXPECT_EQ(run.out(), "");
        } else {
            EXPECT_EQ(run.err().find(message), std::string::npos);
        }
    }
}

// ---------------------------------------------------------------- sort

struct Row {
    std::string text;
    int page;
    int id;
    bool operator==(const Row& o) const {
        return text == o.text && page == o.page && id == o.id;
    }
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << "{\"" << r.text << "\", " << r.page << ", " << r.id << "}";
}

TEST(TocSort, OrderWithinEachFile) {
    const Row ma{module_a, 0, 0}, mb{module_b, 0, 0};
    struct Case {
        const char* what;
        std::vector<Row> in;
        std::vector<Row> out;
    };
    const Case cases[] = {
        {"by name within each file, headings in place",
         {ma, {"int zeta(x)", 1, 1}, {"char *alpha(y)", 2, 2}, {"beta()", 3, 3}, mb,
          {"gamma()", 4, 4}, {"Alpha(z)", 5, 5}},
         {ma, {"char *alpha(y)", 2, 2}, {"beta()", 3, 3}, {"int zeta(x)", 1, 1}, mb,
          {"Alpha(z)", 5, 5}, {"gamma()", 4, 4}}},
        {"the return type is not part of the key",
         {ma, {"aaa bbb(x)", 1, 1}, {"zzz aaa(x)", 2, 2}},
         {ma, {"zzz aaa(x)", 2, 2}, {"aaa bbb(x)", 1, 1}}},
        {"letters compare as lower case",
         {ma, {"Abc()", 1, 1}, {"_abc()", 2, 2}},
         {ma, {"_abc()", 2, 2}, {"Abc()", 1, 1}}},
        {"equal keys keep their order",
         {ma, {"f(x)", 1, 1}, {"F(x)", 2, 2}, {"int f(x)", 3, 1}},
         {ma, {"f(x)", 1, 1}, {"F(x)", 2, 2}, {"int f(x)", 3, 1}}},
        {"same name ordered by the parameter text",
         {ma, {"f(b)", 1, 1}, {"f(a, c)", 2, 1}, {"f(a)", 3, 1}},
         {ma, {"f(a)", 3, 1}, {"f(a, c)", 2, 1}, {"f(b)", 1, 1}}},
        {"bytes compare unsigned",
         {ma, {"a(\xe9)", 1, 1}, {"a(z)", 2, 2}},
         {ma, {"a(z)", 2, 2}, {"a(\xe9)", 1, 1}}},
        {"a shorter name comes first", {ma, {"ab()", 1, 1}, {"a()", 2, 2}},
         {ma, {"a()", 2, 2}, {"ab()", 1, 1}}},
        {"an empty name sorts first", {ma, {"b()", 1, 1}, {"(x)", 2, 2}},
         {ma, {"(x)", 2, 2}, {"b()", 1, 1}}},
        {"no entry crosses a heading", {ma, {"zz()", 1, 1}, mb, {"aa()", 2, 2}},
         {ma, {"zz()", 1, 1}, mb, {"aa()", 2, 2}}},
        {"reversed run",
         {ma, {"e()", 1, 1}, {"d()", 2, 2}, {"c()", 3, 3}, {"b()", 4, 4}, {"a()", 5, 5}},
         {ma, {"a()", 5, 5}, {"b()", 4, 4}, {"c()", 3, 3}, {"d()", 2, 2}, {"e()", 1, 1}}},
        {"files without definitions", {ma, mb, {"b()", 1, 1}, {"a()", 2, 2}, ma},
         {ma, mb, {"a()", 2, 2}, {"b()", 1, 1}, ma}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TocRun r;
        for (const Row& row : c.in) r.entry(row.text, row.page, row.id);
        r.ctx.findings.current_function = "kept";
        r.ctx.findings.current_function_id = 9;
        zeb::sort_toc(r.ctx.doc);
        std::vector<Row> got;
        for (const zeb::TocEntry& e : r.ctx.model.toc.entries) got.push_back({e.text, e.page, e.function_id});
        EXPECT_EQ(got, c.out);
        EXPECT_EQ(r.err(), "\n\n\tSorting Table of Contents.....");
        EXPECT_EQ(*r.ctx.findings.current_function, "kept");
        EXPECT_EQ(r.ctx.findings.current_function_id, 9);
    }
}

TEST(TocSort, EqualKeysKeepTheirOrderInALongRun) {
    TocRun r;
    r.entry(module_a, 0, 0);
    // 40 entries, keys alternating between "b(x)" and "a(x)" in several
    // spellings that fold to the same key
    const char* b_texts[] = {"int b(x)", "B(x)", "b(x)", "char *B(x)"};
    const char* a_texts[] = {"A(x)", "static a(x)", "a(x)", "*A(x)"};
    std::vector<Row> a_rows, b_rows;
    for (int i = 0; i < 40; ++i) {
        std::string text = i % 2 == 0 ? b_texts[(i / 2) % 4] : a_texts[(i / 2) % 4];
        r.entry(text, i + 1, i % 2 + 1);
        (i % 2 == 0 ? b_rows : a_rows).push_back({text, i + 1, i % 2 + 1});
    }
    zeb::sort_toc(r.ctx.doc);
    std::vector<Row> expected = {{module_a, 0, 0}};
    expected.insert(expected.end(), a_rows.begin(), a_rows.end());
    expected.insert(expected.end(), b_rows.begin(), b_rows.end());
    std::vector<Row> got;
    for (const zeb::TocEntry& e : r.ctx.model.toc.entries) got.push_back({e.text, e.page, e.function_id});
    EXPECT_EQ(got, expected);
}

// ---------------------------------------------------------------- print

TEST(TocPrint, ColumnsOfTheEntries) {
    TocRun r;
    r.ctx.settings.options.sort_by_name = 0;
    const std::string t48 = std::string(45, 'n') + "(x)";
    const std::string t47 = std::string(44, 'n') + "(x)";
    ASSERT_EQ(t48.size(), 48u);
    r.entry(module_a, 0, 0);
    r.entry("int main(argc, argv)", 1, 1);
    r.entry(t48, 5, 2);
    r.entry(t47, 6, 3);
    r.entry("static unsigned long int far_name(x)", 12, 4);  // name at offset 25
    r.entry("abcdefghijklmnopqrs f(x)", 123, 5);             // name at offset 20
    r.entry("abcdefghijklmnopqr f(x)", 7, 5);                // name at offset 19
    r.entry("main(void)", 8, 6);
    zeb::print_toc(r.ctx.doc);

    const std::string main_line = sp(16) + "int main(argc, argv) " + dots(32) + " 1\n";
    const std::string expected =
        toc_heading + module_a + main_line +
        sp(20) + t48 + " " + " 5\n" +
        sp(20) + t47 + " " + "." + " 6\n" +
        "static unsigned long int far_name(x) " + dots(32) + " 12\n" +
        "abcdefghijklmnopqrs f(x) " + dots(44) + " 123\n" +
        " abcdefghijklmnopqr f(x) " + dots(44) + " 7\n" +
        sp(20) + "main(void) " + dots(38) + " 8\n" +
        "\f";
    EXPECT_EQ(r.out(), expected);

    // columns: the name in 21, the last dot in 69, the page number in 71
    EXPECT_EQ(main_line.substr(20, 4), "main");
    EXPECT_EQ(main_line[68], '.');
    EXPECT_EQ(main_line[69], ' ');
    EXPECT_EQ(main_line[70], '1');
    EXPECT_EQ(r.err(), "");  // not sorted: no progress note

    EXPECT_EQ(r.ctx.doc.page.page_title, "TABLE of CONTENTS");
    EXPECT_EQ(r.ctx.doc.page.page_number, -1);
    EXPECT_EQ(r.ctx.doc.page.out, &r.ctx.doc.standard_output());
}

TEST(TocPrint, SortedBeforePrinting) {
    TocRun r;
    r.entry(module_a, 0, 0);
    r.entry("int zeta(x)", 3, 1);
    r.entry("alpha()", 1, 2);
    zeb::print_toc(r.ctx.doc);
    EXPECT_EQ(r.out(), toc_heading + module_a + sp(20) + "alpha() " + dots(41) + " 1\n" +
                           sp(16) + "int zeta(x) " + dots(41) + " 3\n" + "\f");
    EXPECT_EQ(r.err(), "\n\n\tSorting Table of Contents.....");
    // the table stays in the sorted order
    EXPECT_EQ(r.ctx.model.toc.entries[1].text, "alpha()");
}

TEST(TocPrint, PageBreaks) {
    TocRun r;
    r.ctx.settings.options.sort_by_name = 0;
    r.ctx.doc.page.page_limit = 8;
    r.entry(module_a, 0, 0);
    for (int i = 1; i <= 7; ++i) r.entry("f" + std::to_string(i) + "()", i, i);
    r.entry(module_b, 0, 0);
    r.entry("f8()", 9, 8);
    zeb::print_toc(r.ctx.doc);

    auto line = [](int i, int page) {
        return sp(20) + "f" + std::to_string(i) + "() " + dots(44) + " " + std::to_string(page) +
               "\n";
    };
    // heading 3, module 6 (its three lines), entries 7 8; the third makes
    // 9 > 8: new page; the third is printed at 3 and counts no line; 4 5 6 7
    // follow, and the second module (7 + 5 > 8) starts a new page
    const std::string expected = toc_heading + module_a + line(1, 1) + line(2, 2) + "\f" +
                                 toc_heading + line(3, 3) + line(4, 4) + line(5, 5) + line(6, 6) +
                                 line(7, 7) + "\f" + toc_heading + module_b + line(8, 9) + "\f";
    EXPECT_EQ(r.out(), expected);
}

TEST(TocPrint, PageTestBeforeAModuleHeading) {
    auto line = [](const char* text, int page) {
        return sp(20) + text + " " + dots(68 - 20 - 4) + " " + std::to_string(page) + "\n";
    };
    struct Case {
        int page_limit;
        std::string expected;
    };
    // before the second heading 7 lines are counted (heading 3, module 3,
    // f1): 7 + 5 > 11, not > 12
    const Case cases[] = {
        {11, toc_heading + module_a + line("f1()", 1) + "\f" + toc_heading + module_b +
                 line("f2()", 2) + "\f"},
        {12, toc_heading + module_a + line("f1()", 1) + module_b + line("f2()", 2) + "\f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page_limit);
        TocRun r;
        r.ctx.settings.options.sort_by_name = 0;
        r.ctx.doc.page.page_limit = c.page_limit;
        r.entry(module_a, 0, 0);
        r.entry("f1()", 1, 1);
        r.entry(module_b, 0, 0);
        r.entry("f2()", 2, 2);
        zeb::print_toc(r.ctx.doc);
        EXPECT_EQ(r.out(), c.expected);
    }
}

TEST(TocPrint, WithoutPrinterCodes) {
    TocRun r;
    r.ctx.settings.options.sort_by_name = 0;
    r.ctx.settings.options.printer_codes = 0;
    r.ctx.doc.page.page_limit = 5;
    r.entry(module_a, 0, 0);  // 3 + 5 > 5: begin_page, which does nothing at 3
    r.entry("f()", 1, 1);     // 6 > 5: a new page, without an eject
    zeb::print_toc(r.ctx.doc);
    const std::string heading = "\n\t\t\t\t\t\t\n\n";
    EXPECT_EQ(r.out(), heading + module_a + heading + sp(20) + "f() " + dots(45) + " 1\n");
}

TEST(TocPrint, PrinterStringsOfTheProfile) {
    TocRun r;
    r.ctx.settings.options.sort_by_name = 0;
    r.ctx.doc.page.profile = &zeb::profiles[0];
    r.entry(module_a, 0, 0);
    r.entry("f()", 2, 1);
    zeb::print_toc(r.ctx.doc);
    EXPECT_EQ(r.out(), std::string("\x1b@") + "\n\x0eTABLE of CONTENTS\x12\t\t\t\t" + stamp +
                           "\n\n" + module_a + sp(20) + "f() " + dots(45) + " 2\n" + "\x0c");
}

TEST(TocPrint, EmptyTableWritesNothing) {
    TocRun r;
    r.ctx.doc.page.profile = &zeb::profiles[0];  // not even its reset string
    zeb::print_toc(r.ctx.doc);
    EXPECT_EQ(r.out(), "");
    EXPECT_EQ(r.err(), "");
}

}  // namespace

namespace {

// The shape of a tree as text: (name/scope/id left right), pre-order.
std::string shape(const zeb::FunctionNode* n) {
    if (n == nullptr) return "-";
    const zeb::FunctionInfo& f = *n->info;
    return "(" + f.name + "/" + std::to_string(f.is_static ? f.file_index : -1) + "/" +
           std::to_string(f.id) + " " + shape(n->left) + " " + shape(n->right) + ")";
}

}  // namespace

// Grown on its own thread for a whole project, the tree is the very one grown
// in place, and the ids the listing gets meanwhile are the same: names met
// again, statics of one name in several files, names alike up to their
// eighth byte, runs in sorted order, thousands of them.
TEST(TocAddEntry, TheTreeGrownOnItsOwnThreadIsTheOneGrownInPlace) {
    struct Def {
        std::string name;
        int file;
        bool is_static;
    };
    std::vector<Def> defs;
    for (int i = 0; i < 3000; ++i) {
        const int k = (i * 7919) % 1000;  // names again and again, out of order
        defs.push_back({"name_" + std::to_string(k), i % 5, i % 3 == 0});
        defs.push_back({"sorted" + std::to_string(100000 + i), i % 4, false});
        defs.push_back({"abcdefg" + std::string(1, static_cast<char>('a' + i % 26)), 0, i % 2 == 0});
    }
    // on the thread from the first name, from the thousandth (the ones
    // before are linked in place), and as a run makes it
    for (const size_t thread_after : {size_t{0}, size_t{1000}, SIZE_MAX}) {
        SCOPED_TRACE("thread after " + std::to_string(thread_after));
        TocRun in_place, threaded;
        in_place.ctx.settings.rules.toc_limit = threaded.ctx.settings.rules.toc_limit = zeb::RunRules::unlimited;
        threaded.ctx.settings.rules.function_tree_in_background = true;
        if (thread_after != SIZE_MAX)
            threaded.ctx.findings.tree_builder = std::make_unique<zeb::FunctionTreeBuilder>(nullptr, thread_after);
        for (const Def& d : defs) {
            for (TocRun* r : {&in_place, &threaded}) {
                r->ctx.doc.listing.file_index = d.file;
                zeb::add_toc_entry(r->ctx.findings, r->ctx.doc.listing, r->ctx.doc.page.page_number, zeb::TocDefinition{d.name + "()", 0, d.name, d.is_static});
            }
            ASSERT_EQ(threaded.ctx.findings.current_function_id, in_place.ctx.findings.current_function_id) << d.name;
        }
        EXPECT_NE(threaded.ctx.findings.tree_builder, nullptr);
        zeb::complete_function_tree(threaded.ctx.findings);
        EXPECT_EQ(threaded.ctx.findings.tree_builder, nullptr);
        EXPECT_EQ(threaded.ctx.model.toc.function_id_count, in_place.ctx.model.toc.function_id_count);
        EXPECT_TRUE(shape(threaded.ctx.model.toc.function_tree) == shape(in_place.ctx.model.toc.function_tree));
    }
}
