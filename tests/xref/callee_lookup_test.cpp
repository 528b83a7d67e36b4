// The rules by which a recorded use finds its function: letter case ignored
// and every name known everywhere, or names matched exactly with a static
// function known only in its own file; and the linking built on each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/toc.h"
#include "run/run_context.h"
#include "support/fake_platform.h"
#include "xref/callee_lookup.h"
#include "xref/linking.h"

namespace {

using Values = std::vector<int>;

Values values(const zeb::XrefNode* list) { return zebtest::relation_values(list); }

struct ScopedRun {
    // Defines a function in a file as the table of contents does; returns its id.
    int define(const std::string& name, int file, bool is_static) {
        return zebtest::define_function(ctx, name, file, is_static);
    }
    void call(int file, int caller, const std::string& callee) {
        ctx.model.calls.record(file, caller, callee, 0, -1);
    }
    const zeb::FunctionInfo& info(int id) {
        const zeb::FunctionInfo* f = zeb::find_function_by_id(ctx.model.toc.function_tree, id);
        if (f == nullptr) throw std::runtime_error("no function " + std::to_string(id));
        return *f;
    }
    Values uses(int m) const { return values(ctx.model.xref.module_uses[static_cast<size_t>(m)]); }
    Values used_by(int m) const { return values(ctx.model.xref.module_used_by[static_cast<size_t>(m)]); }

    zebtest::FakePlatform platform;
    zeb::RunContext ctx{platform};
};

TEST(FunctionTree, AStaticNameIsAFunctionOfItsOwnInEachFile) {
    ScopedRun r;
    int ext = r.define("helper", 0, false);
    int in1 = r.define("helper", 1, true);
    int in2 = r.define("helper", 2, true);
    EXPECT_EQ(r.define("helper", 1, true), in1);   // again in its file: the same
    EXPECT_EQ(r.define("helper", 3, false), ext);  // known everywhere: one function
    EXPECT_EQ((Values{ext, in1, in2}), (Values{1, 2, 3}));
    EXPECT_EQ(r.ctx.model.toc.function_id_count, 3);
    EXPECT_FALSE(r.info(ext).is_static);
    EXPECT_EQ(r.info(ext).file_index, 0);
    EXPECT_TRUE(r.info(in1).is_static);
    EXPECT_EQ(r.info(in1).file_index, 1);
    EXPECT_TRUE(r.info(in2).is_static);
    EXPECT_EQ(r.info(in2).file_index, 2);
    for (int id : {ext, in1, in2}) EXPECT_EQ(r.info(id).name, "helper");
}

TEST(CalleeLookup, WithFileScope) {
    ScopedRun r;
    int ext = r.define("helper", 3, false);
    int in1 = r.define("helper", 1, true);
    int only2 = r.define("tool", 2, true);
    int upper = r.define("Helper", 0, false);
    zeb::FunctionIndex index = zebtest::finished_index(r.ctx);
    auto lookup = zeb::lookup_with_file_scope(index, 0);
    struct Case {
        const char* what;
        const char* name;
        int file;
        int id;  // 0: none
    };
    const Case cases[] = {
        {"the static one in its own file", "helper", 1, in1},
        {"the shared one in another file", "helper", 0, ext},
        {"the shared one in its own file", "helper", 3, ext},
        {"a static one unknown elsewhere", "tool", 0, 0},
        {"a static one known in its file", "tool", 2, only2},
        {"letter case counts", "Helper", 1, upper},
        {"letter case counts, no such name", "HELPER", 1, 0},
        {"no such name", "help", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zeb::FunctionInfo* f = lookup->find(c.name, c.file);
        if (c.id == 0) {
            EXPECT_EQ(f, nullptr);
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->id, c.id);
        }
    }
}

TEST(CalleeLookup, IgnoringCaseKnowsEveryNameEverywhere) {
    ScopedRun r;
    int ext = r.define("helper", 0, false);
    zeb::FunctionIndex index = zebtest::finished_index(r.ctx);
    auto lookup = zeb::lookup_ignoring_case(index);
    for (int file : {0, 1, 7}) {
        ASSERT_NE(lookup->find("HeLPer", file), nullptr);
        EXPECT_EQ(lookup->find("HeLPer", file)->id, ext);
    }
    EXPECT_EQ(lookup->find("helpers", 0), nullptr);
}

// Two files with a static helper each, a third without one that calls
// helper, and a fourth that defines the shared helper.
TEST(LinkCalls, StaticNamesCreateNoRelationBetweenFiles) {
    ScopedRun r;
    int main_id = r.define("main", 0, false);
    int helper0 = r.define("helper", 0, true);
    int util = r.define("util", 1, false);
    int helper1 = r.define("helper", 1, true);
    int run_id = r.define("run", 2, false);
    int shared = r.define("helper", 3, false);
    r.call(0, main_id, "helper");
    r.call(0, main_id, "util");
    r.call(1, util, "helper");
    r.call(1, helper1, "helper");  // recursion of the static one
    r.call(2, run_id, "helper");
    r.call(2, run_id, "Util");     // no such name where case counts
    r.ctx.settings.rules.name_scope = zeb::NameScope::by_file;
    zebtest::link_calls(r.ctx);

    EXPECT_EQ(values(r.info(main_id).calls), (Values{helper0, util}));
    EXPECT_EQ(values(r.info(util).calls), Values{helper1});
    EXPECT_EQ(values(r.info(helper1).calls), Values{helper1});
    EXPECT_EQ(values(r.info(run_id).calls), Values{shared});
    EXPECT_EQ(values(r.info(helper0).called_by), Values{main_id});
    EXPECT_EQ(values(r.info(helper1).called_by), (Values{util, helper1}));
    EXPECT_EQ(values(r.info(shared).called_by), Values{run_id});
    EXPECT_EQ(values(r.info(util).called_by), Values{main_id});
    EXPECT_EQ(r.uses(0), (Values{0, 1}));
    EXPECT_EQ(r.uses(1), Values{1});
    EXPECT_EQ(r.uses(2), Values{3});
    EXPECT_EQ(r.used_by(0), Values{0});
    EXPECT_EQ(r.used_by(1), (Values{0, 1}));
    EXPECT_EQ(r.used_by(3), Values{2});
}

TEST(LinkCalls, WithoutAModeRuleEveryNameIsSharedAndCaseIgnored) {
    ScopedRun r;
    int main_id = r.define("main", 0, false);
    int helper = r.define("helper", 1, false);
    r.call(0, main_id, "HELPER");
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info(main_id).calls), Values{helper});
    EXPECT_EQ(r.uses(0), Values{1});
}

}  // namespace
