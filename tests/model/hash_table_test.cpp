// The one hash table: look-ups by hash and a test of the value, growth,
// emptying, the fixed tables of keywords, and the set of pairs.
#include "model/hash_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zeb::HashTable;

// Words numbered by a table whose hash is weak on purpose: many words share
// a hash, and the test of the value tells them apart.
struct Numbering {
    std::vector<std::string> words;
    HashTable<uint32_t, UINT32_MAX> table;
    static uint64_t hash(const std::string& w) { return w.size() % 3; }
    uint32_t number(const std::string& w) {
        bool added;
        uint32_t& n = table.find_or_add(hash(w), [&](uint32_t k) { return words[k] == w; }, added);
        if (added) {
            n = static_cast<uint32_t>(words.size());
            words.push_back(w);
        }
        return n;
    }
    int find(const std::string& w) const {
        const uint32_t* n = table.find(hash(w), [&](uint32_t k) { return words[k] == w; });
        return n ? static_cast<int>(*n) : -1;
    }
};

TEST(HashTable, NumbersInTheOrderFirstMetThroughCollisionsAndGrowth) {
    Numbering n;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(n.number("w" + std::to_string(i)), static_cast<uint32_t>(i));
    EXPECT_EQ(n.table.size(), 1000u);
    EXPECT_EQ(n.find("w999"), 999);
    EXPECT_EQ(n.find("w1000"), -1);
    EXPECT_EQ(n.find(""), -1);
}

TEST(HashTable, AnEmptiedTableForgetsEverythingAndServesAgain) {
    Numbering n;
    for (int i = 0; i < 5000; ++i) n.number("x" + std::to_string(i));  // grown well past its start
    n.table.clear();
    n.words.clear();
    EXPECT_EQ(n.table.size(), 0u);
    EXPECT_EQ(n.find("x1"), -1);
    EXPECT_EQ(n.number("x1"), 0u);
    EXPECT_EQ(n.number("x2"), 1u);
    EXPECT_EQ(n.find("x1"), 0);
    n.table.clear();
    n.words.clear();
    EXPECT_EQ(n.find("x2"), -1);
}

TEST(HashTable, PointersWithNullForEmpty) {
    int values[3] = {10, 20, 30};
    HashTable<int*, nullptr> t;
    for (int& v : values) t.add(static_cast<uint64_t>(v) * 0x9e3779b97f4a7c15ull, &v);
    for (int& v : values) {
        int* const* found = t.find(static_cast<uint64_t>(v) * 0x9e3779b97f4a7c15ull,
                                   [&](const int* p) { return *p == v; });
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, &v);
    }
    EXPECT_EQ(t.find(7, [](const int*) { return true; }), nullptr);
}

TEST(HashTable, AFixedTableLivesInPlace) {
    HashTable<uint8_t, UINT8_MAX, 16> t;
    static_assert(sizeof t < 16 * 16 + 64, "the slots are in the table itself");
    for (uint8_t k = 0; k < 8; ++k) t.add(k * 16u, k);  // every one on the same slot first
    for (uint8_t k = 0; k < 8; ++k) {
        const uint8_t* found = t.find(k * 16u, [&](uint8_t v) { return v == k; });
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, k);
    }
    EXPECT_EQ(t.find(8 * 16u, [](uint8_t) { return true; }), nullptr);
}

TEST(PairSet, EachPairOnceInEitherOrder) {
    zeb::PairSet s;
    EXPECT_TRUE(s.add(1, 2));
    EXPECT_TRUE(s.add(2, 1));
    EXPECT_FALSE(s.add(1, 2));
    EXPECT_TRUE(s.add(0, 0));
    EXPECT_TRUE(s.add(UINT32_MAX, UINT32_MAX - 1));
    EXPECT_FALSE(s.add(UINT32_MAX, UINT32_MAX - 1));
    int added = 0;
    for (uint32_t i = 0; i < 3000; ++i) added += s.add(i % 50, i % 60);  // 300 distinct pairs
    EXPECT_EQ(added, 299);  // (0, 0) was there already
}

}  // namespace
