#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/run_context.h"

namespace {

// Every view stays as it was kept while thousands more are added, across
// blocks, a text longer than a block and texts that fill a block exactly.
TEST(TextStore, ViewsStayValidAcrossBlocks) {
    zeb::TextStore store;
    std::vector<std::pair<std::string, std::string_view>> kept;
    auto keep = [&](std::string text) { kept.emplace_back(text, store.keep(text)); };
    for (int i = 0; i < 5000; ++i) keep("name_" + std::to_string(i) + std::string(i % 90, 'x'));
    keep(std::string(20000, 'L'));  // longer than a block
    keep("after the long one");
    keep(std::string(16 * 1024, 'F'));  // exactly a block
    for (int i = 0; i < 300; ++i) keep(std::string(1 + i % 99, static_cast<char>('a' + i % 26)));
    for (const auto& [text, view] : kept) ASSERT_EQ(view, text);
    EXPECT_TRUE(store.keep("").empty());
}

}  // namespace
