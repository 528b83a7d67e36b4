// The view every output reads: each definition's name, whether it is shown
// static, the first definition of a function, where a call leads, and the
// module relations.
#include "model/view.h"

#include <gtest/gtest.h>

#include "analysis/toc.h"
#include "support/fake_platform.h"

namespace {

// A run of two files: f defined in both (one function: the line-by-line
// reader knows every name in every file), a static helper in the second,
// and three calls of which one leads nowhere.
struct ViewRun {
    ViewRun() {
        ctx.model.files.entries = {zeb::FileEntry{false, "a.c"}, zeb::FileEntry{false, "b.c"}};
        define("int f(x)", 0);
        define("static int helper(void)", 1);
        define("int f(y)", 1);
        calls.record(0, 1, "helper", 5, 0);
        calls.record(1, 2, "f", 9, 1);
        calls.record(1, 1, "printf", 12, 2);
        zebtest::link_calls(ctx);
        index = std::make_unique<zeb::FunctionIndex>(zebtest::finished_index(ctx));
        view = std::make_unique<zeb::ModelView>(ctx.model, ctx.settings, *index);
    }
    void define(const std::string& text, int file) {
        ctx.doc.listing.file_index = file;
        ctx.findings.definition_text = text;
        zebtest::add_toc_entry(ctx);
    }
    zebtest::FakePlatform platform;
    zeb::RunContext ctx{platform};
    zeb::CallTable& calls = ctx.model.calls;
    std::unique_ptr<zeb::FunctionIndex> index;
    std::unique_ptr<zeb::ModelView> view;
};

TEST(ModelView, DefinitionsByTheirNumberWithNameAndStatic) {
    ViewRun r;
    const zeb::ModelView& v = *r.view;
    ASSERT_EQ(v.definition_count(), 3u);
    EXPECT_EQ(v.definition(1).text, "static int helper(void)");
    EXPECT_EQ(v.name(0), "f");
    EXPECT_EQ(v.name(1), "helper");
    EXPECT_EQ(v.name(2), "f");
    EXPECT_FALSE(v.is_static(0));
    EXPECT_TRUE(v.is_static(1));  // by the header's own words
    EXPECT_FALSE(v.has_definition(3));
}

TEST(ModelView, ACallLeadsToTheFirstDefinitionOfItsFunction) {
    ViewRun r;
    const zeb::ModelView& v = *r.view;
    const int f = v.definition(0).function_id;
    EXPECT_EQ(v.definition(2).function_id, f);  // the same function
    EXPECT_EQ(v.first_definition(f), 0);
    EXPECT_EQ(v.first_definition(0), -1);
    EXPECT_EQ(v.first_definition(99), -1);
    const std::vector<zeb::CallRef>& calls = v.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(v.callee_definition(calls[0]), 1);  // helper
    EXPECT_EQ(v.callee_definition(calls[1]), 0);  // f, defined first in a.c
    EXPECT_EQ(v.callee_definition(calls[2]), -1);
    EXPECT_EQ(v.callee_name(calls[2]), "printf");
    // a.c uses b.c (helper), b.c uses a.c (f)
    EXPECT_EQ(zebtest::relation_values(v.uses(0)), std::vector<int>{1});
    EXPECT_EQ(zebtest::relation_values(v.used_by(0)), std::vector<int>{1});
    EXPECT_EQ(v.uses(5), nullptr);
}

}  // namespace
