// Numbering the callee names: in the order first met, and, shared, from
// several threads at once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/calls.h"

namespace {

TEST(NameNumbers, InTheOrderFirstMet) {
    zeb::TextStore store;
    zeb::NameNumbers numbers;
    EXPECT_EQ(numbers.number_of("printf", store), 0);
    EXPECT_EQ(numbers.number_of("helper", store), 1);
    EXPECT_EQ(numbers.number_of("printf", store), 0);
    EXPECT_EQ(numbers.find("helper"), 1);
    EXPECT_EQ(numbers.find("nothing"), -1);
    EXPECT_EQ(numbers.names(), (std::vector<std::string_view>{"printf", "helper"}));
}

// Eight threads number 5,000 names each, every name met by four of them:
// each name gets one number, no two names the same, and once finished the
// numbers lead back to the names and find() gives them.
TEST(NameNumbers, SharedEachNameOneNumberFromAnyThread) {
    zeb::NameNumbers numbers;
    numbers.share();
    ASSERT_TRUE(numbers.shared());
    constexpr int threads = 8, each = 5000;
    std::vector<std::vector<int>> got(threads, std::vector<int>(each));
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            zeb::TextStore ignored;  // (a shared table keeps names in stores of its own)
            for (int k = 0; k < each; ++k) {
                const std::string name = "name_" + std::to_string((t / 4) * each + k);
                got[static_cast<size_t>(t)][static_cast<size_t>(k)] = numbers.number_of(name, ignored);
            }
        });
    }
    for (std::thread& t : running) t.join();
    numbers.finish();
    std::set<int> distinct;
    for (int t = 0; t < threads; ++t) {
        for (int k = 0; k < each; ++k) {
            const int n = got[static_cast<size_t>(t)][static_cast<size_t>(k)];
            EXPECT_EQ(n, got[static_cast<size_t>((t / 4) * 4)][static_cast<size_t>(k)]) << "one name, one number";
            const std::string name = "name_" + std::to_string((t / 4) * each + k);
            ASSERT_LT(static_cast<size_t>(n), numbers.names().size());
            EXPECT_EQ(numbers.names()[static_cast<size_t>(n)], name);
            EXPECT_EQ(numbers.find(name), n);
            distinct.insert(n);
        }
    }
    EXPECT_EQ(distinct.size(), size_t{2 * each}) << "two names, two numbers";
    EXPECT_EQ(numbers.find("name_none"), -1);
}

// A table that has numbered a name already stays as it is.
TEST(NameNumbers, SharedOnlyBeforeTheFirstName) {
    zeb::TextStore store;
    zeb::NameNumbers numbers;
    numbers.number_of("first", store);
    numbers.share();
    EXPECT_FALSE(numbers.shared());
    EXPECT_EQ(numbers.number_of("second", store), 1);
}

}  // namespace
