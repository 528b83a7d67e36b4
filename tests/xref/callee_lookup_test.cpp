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

// Turns a relation list into a vector of its numbers, so that both the members and their order are
// compared.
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

    // Stands before ctx because ctx is built from it: members are constructed in this order and
    // destroyed in reverse.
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

TEST(SharedDirectories, CountsTheLeadingDirectoriesTwoPathsHave) {
    struct Case {
        const char* a;
        const char* b;
        size_t shared;
    } cases[] = {
        {"a.c", "b.c", 0},
        {"fs/ext2/a.c", "fs/ext4/b.c", 1},
        {"fs/ext2/a.c", "fs/ext2/b.c", 2},
        {"fs/ext2/a.c", "fs/ext2", 1},      // the last part is a file's name
        {"fs/a.c", "fsx/a.c", 0},           // whole parts, not their letters
        {"p1/x/a.c", "p1/y/z/b.c", 1},
        {"", "a/b.c", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zeb::shared_directories(c.a, c.b), c.shared) << c.a << " " << c.b;
        EXPECT_EQ(zeb::shared_directories(c.b, c.a), c.shared) << c.b << " " << c.a;
    }
}

// Each file's functions its own: a use stands for the static of its file,
// else a function of its file, else the nearest directory's; equally near
// ones make it ambiguous, and a static elsewhere is never seen.
TEST(CalleeLookup, NearestFile) {
    ScopedRun r;
    r.ctx.settings.rules.functions_by_file = true;
    r.ctx.model.files.entries = {zeb::FileEntry{false, "p1/main.c"}, zeb::FileEntry{false, "p1/util.c"},
                                 zeb::FileEntry{false, "p2/main.c"}, zeb::FileEntry{false, "p2/util.c"},
                                 zeb::FileEntry{false, "tool.c"},    zeb::FileEntry{false, "p1/deep/x.c"}};
    const int util1 = r.define("util", 1, false);
    const int util2 = r.define("util", 3, false);
    const int own = r.define("util", 5, true);  // p1/deep/x.c's own static
    const int log2 = r.define("log", 3, true);  // known in p2/util.c only
    const int main1 = r.define("main", 0, false);
    zeb::FunctionIndex index = zebtest::finished_index(r.ctx);
    auto lookup = zeb::lookup_nearest_file(index, r.ctx.model.files, 0);
    EXPECT_TRUE(lookup->can_be_ambiguous());
    struct Case {
        const char* what;
        const char* name;
        int file;
        int want;  // the function's id; 0 none; -1 ambiguous
    } cases[] = {
        {"the nearest directory", "util", 0, util1},
        {"the other program's", "util", 2, util2},
        {"its own file's", "util", 3, util2},
        {"its own static, before any other", "util", 5, own},
        {"equally near: ambiguous", "util", 4, -1},
        {"a static of another file is not known", "log", 2, 0},
        {"a static in its own file", "log", 3, log2},
        {"the only one, whatever the distance", "main", 4, main1},
        {"no such name", "nothing", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zeb::Resolution res = lookup->resolve(lookup->meaning(c.name), c.file);
        if (c.want < 0) {
            EXPECT_TRUE(res.ambiguous);
            EXPECT_EQ(res.function, nullptr);
            ASSERT_EQ(res.candidates.size(), 2u);
            EXPECT_EQ(res.candidates[0]->id, util1);
            EXPECT_EQ(res.candidates[1]->id, util2);
        } else {
            EXPECT_FALSE(res.ambiguous);
            EXPECT_EQ(res.function ? res.function->id : 0, c.want);
        }
    }
}

// The linking of an ambiguous use: the caller lists the name marked (the
// first candidate negated), each candidate lists the caller marked, and no
// module relation is made; a plain use relates the modules.
TEST(LinkCalls, AnAmbiguousUseIsMarkedOnBothSidesAndRelatesNoModule) {
    ScopedRun r;
    r.ctx.settings.rules.functions_by_file = true;
    r.ctx.settings.rules.name_scope = zeb::NameScope::nearest_file;
    r.ctx.settings.rules.modules_use_themselves = false;
    r.ctx.model.files.entries = {zeb::FileEntry{false, "a/x.c"}, zeb::FileEntry{false, "b/x.c"},
                                 zeb::FileEntry{false, "tool.c"}};
    const int run_a = r.define("run", 0, false);
    const int run_b = r.define("run", 1, false);
    const int check = r.define("check", 2, false);
    r.call(2, check, "run");
    r.call(2, check, "run");    // once in each list
    r.call(0, run_a, "run");    // itself: no module relation with itself
    r.call(1, run_b, "check");  // a plain use
    zebtest::link_calls(r.ctx);
    EXPECT_EQ(values(r.info(check).calls), Values{-run_a});
    EXPECT_EQ(values(r.info(run_a).called_by), (Values{-check, run_a}));
    EXPECT_EQ(values(r.info(run_b).called_by), Values{-check});
    EXPECT_EQ(values(r.info(run_b).calls), Values{check});
    EXPECT_EQ(r.ctx.model.calls.call_refs[0].callee_id, zeb::CallRef::ambiguous);
    EXPECT_EQ(r.uses(2), Values{});
    EXPECT_EQ(r.uses(0), Values{});
    EXPECT_EQ(r.uses(1), Values{2});
    EXPECT_EQ(r.used_by(2), Values{1});
}

}  // namespace
