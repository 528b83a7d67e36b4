// The entries of the table of contents as the readers make them: the
// current function, the tree of function names with its ids (grown in place
// or on its own thread), and the limit of the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/function_tree.h"
#include "analysis/toc.h"
#include "listing/contents.h"
#include "support/toc_run.h"

namespace {

using zebtest::TocRun;

// ---------------------------------------------------------------- entries

TEST(TocAddEntry, EntriesCurrentFunctionAndTree) {
    // The definitions go through one run in table order, so each expected id depends on the rows
    // before it: a new name takes the next number and a repeated one gets its old id back.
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
        // The current function is optional because "" is a valid name: row five must leave a value
        // holding an empty string, not no value.
        ASSERT_TRUE(r.ctx.findings.current_function.has_value());
        EXPECT_EQ(*r.ctx.findings.current_function, d.name);
        EXPECT_EQ(r.ctx.findings.current_function_id, d.id);
        const zeb::TocEntry& e = r.ctx.model.toc.entries.back();
        EXPECT_EQ(e.text, d.text);
        EXPECT_EQ(e.page, d.page);
        EXPECT_EQ(e.function_id, d.id);
    }
    // Six definitions give six entries but only five ids, since the second main adds an entry
    // without a new function.
    EXPECT_EQ(r.ctx.model.toc.toc_count(), 6);
    EXPECT_EQ(r.ctx.model.toc.function_id_count, 5);

    // byte-wise order: "main" at the root; "copy", "Main", "" and "*pp" all
    // below it on the left
    const zeb::FunctionNode* root = r.ctx.model.toc.function_tree;
    // The ASSERT checks stop the test at a missing node, because the lines below dereference it.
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
    // No name sorts below "", so its left stays empty; "*pp" goes to its right because '*' (0x2A)
    // is less than the 'M' of the node above.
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
    // Defining functions only builds the tree; it links no calls in either direction.
    EXPECT_EQ(root->info->calls, nullptr);
    EXPECT_EQ(root->info->called_by, nullptr);
}

// The first insertion returns the new node as root, and later ones must return that same root. The
// counter moves only for a new name, while id always reports the node found or made: b, c, a, c
// give 1, 2, 3, 2 and leave the counter at 3.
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
    // Reference tree node; each node owns its children, so the whole tree is freed with the root.
    struct Plain {
        std::string name;
        int id;
        std::unique_ptr<Plain> left, right;
    };
    TocRun r;
    std::unique_ptr<Plain> plain;
    zeb::FunctionNode* root = nullptr;
    int counter = 0, plain_count = 0;
    // A fixed seed makes the 600 names the same on every run, so a failure can be repeated.
    unsigned seed = 9;
    const char* stems[] = {"ext2_", "ext2_get", "ext2_get_", "Ext2", "a", "", "fat_\xe9", "fat_"};
    for (int i = 0; i < 600; ++i) {
        // Unsigned arithmetic wraps, which this generator relies on; the stem comes from higher
        // bits because the lowest ones repeat after few steps.
        seed = seed * 1103515245u + 12345u;
        std::string name = stems[(seed >> 16) % 8];
        // Appends 0 to 4 bytes, so names often repeat or are prefixes of one another.
        for (unsigned k = (seed >> 8) % 5; k > 0; --k)
            name += static_cast<char>("abAB_\x80\xff"[(seed >> (k * 3)) % 7]);
        int id = 0;
        root = zeb::insert_function_name(r.ctx.model.arena, root, name, r.ctx.doc.listing.file_index, counter, id);
        // The link points at the slot holding a child, not at the node, so when the search ends on
        // an empty slot the new node can be stored right there. strcmp compares bytes as unsigned,
        // so 0x80 and up sort after ASCII.
        std::unique_ptr<Plain>* link = &plain;
        while (*link && std::strcmp((*link)->name.c_str(), name.c_str()) != 0)
            link = std::strcmp((*link)->name.c_str(), name.c_str()) > 0 ? &(*link)->left
                                                                         : &(*link)->right;
        // Numbers are given in order of first appearance, starting at 1, as the tested tree must
        // do.
        if (!*link) *link = std::make_unique<Plain>(Plain{name, ++plain_count, nullptr, nullptr});
        ASSERT_EQ(id, (*link)->id) << name;
    }
    // the same shape: walk both trees together
    std::vector<std::pair<const zeb::FunctionNode*, const Plain*>> stack{{root, plain.get()}};
    while (!stack.empty()) {
        // The pair is copied out before the pop; a reference into the stack would dangle.
        auto [node, want] = stack.back();
        stack.pop_back();
        // Both sides must end at the same place; after this, testing one of them for null is
        // enough.
        ASSERT_EQ(node == nullptr, want == nullptr);
        if (!node) continue;
        ASSERT_EQ(node->info->name, want->name);
        stack.push_back({node->left, want->left.get()});
        stack.push_back({node->right, want->right.get()});
    }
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
        // Starts one short of the limit, so the next entry is the 1024th and must still be
        // accepted without a message.
        r.ctx.model.toc.entries.resize(1023, zeb::TocEntry{"f()", 1, 1});
        r.ctx.findings.definition_text = "g()";
        if (c.module) zeb::add_module_entry(r.ctx.doc);
        else zebtest::add_toc_entry(r.ctx);
        EXPECT_EQ(r.ctx.model.toc.toc_count(), 1024);
        EXPECT_EQ(r.err(), "");
        // No exit leaves -1 here, so a second entry that is wrongly accepted fails the status
        // check.
        int status = -1;
        try {
            if (c.module) zeb::add_module_entry(r.ctx.doc);
            else zebtest::add_toc_entry(r.ctx);
        } catch (const zeb::RunExit& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(r.err(), "zebu: too many table of contents entries\n");
        // The refused entry must not have been appended.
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
        // Every definition has its own name, and all stand in one file, so just one module heading
        // is added.
        for (int i = 0; i < c.definitions; ++i) source += "f" + std::to_string(i) + "()\n";
        run.write_file("a.c", source);
        EXPECT_EQ(run.run({"a.c"}), c.status);
        const std::string message = "zeb: too many table of contents entries\n";
        // A run that hits the limit must end before any part of the document reaches standard
        // output.
        if (c.status == 1) {
            EXPECT_NE(run.err().find(message), std::string::npos);
            EXPECT_EQ(run.out(), "");
        } else {
            EXPECT_EQ(run.err().find(message), std::string::npos);
        }
    }
}


}  // namespace
