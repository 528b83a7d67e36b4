// The teardown of a run: the parts are destroyed in the reverse order of
// their making, so that what points into the model goes first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/function_tree.h"
#include "analysis/toc.h"
#include "run/run_context.h"
#include "support/fake_platform.h"

namespace {

// The function tree grows on a thread of its own, which links nodes of the
// model's arena; a run broken off is destroyed with that thread still at
// work. The findings (and with them the thread) must end before the model.
// A teardown in the wrong order is a use of freed memory, which the
// sanitizer builds of the suite report.
TEST(RunTeardown, ARunWhoseFunctionTreeThreadIsLiveIsDestroyedSafely) {
    zebtest::FakePlatform platform;
    // Names alike in their first 200 bytes: each step down the tree compares
    // them whole, so the thread falls behind and has nodes left to link.
    const std::string alike(200, 'n');
    const int count = 20000;
    for (int round = 0; round < 3; ++round) {
        auto ctx = std::make_unique<zeb::RunContext>(platform);
        ctx->settings.rules.toc_limit = zeb::RunRules::unlimited;
        ctx->settings.rules.function_tree_in_background = true;
        // more names than the builder links in place before it starts its thread
        for (int i = 0; i < count; ++i) {
            const std::string name = alike + std::to_string(i * 7919 % count);
            zeb::add_toc_entry(ctx->findings, ctx->doc.listing, 1,
                               zeb::TocDefinition{name + "()", 0, name, false});
        }
        ASSERT_NE(ctx->findings.tree_builder, nullptr);
        ASSERT_TRUE(ctx->findings.tree_builder->links_on_a_thread());
        EXPECT_EQ(ctx->model.toc.function_id_count, count);
        ctx.reset();  // not completed: the thread has nodes left to link
    }
}

// The members of a run in the order of their making: each one made before
// what refers to it, so that it is destroyed after.
TEST(RunTeardown, WhatRefersToTheModelIsMadeAfterIt) {
    zebtest::FakePlatform platform;
    zeb::RunContext ctx(platform);
    auto at = [&](const void* p) { return reinterpret_cast<const char*>(p); };
    EXPECT_LT(at(&ctx.settings), at(&ctx.messages));
    EXPECT_LT(at(&ctx.model), at(&ctx.findings));
    EXPECT_LT(at(&ctx.findings), at(&ctx.doc));
    EXPECT_EQ(&ctx.findings.model, &ctx.model);
    EXPECT_EQ(&ctx.doc.findings, &ctx.findings);
}

}  // namespace
