#include <gtest/gtest.h>

#include <random>

#include "analysis/toc.h"
#include "support/fake_platform.h"
#include "xref/linking.h"

namespace {

// The index must give exactly what the walks of the tree give, including which
// of several names that differ only in case a look-up finds.
TEST(FunctionIndex, AgreesWithTheTreeWalks) {
    zebtest::FakePlatform platform;
    zeb::RunContext ctx(platform);
    std::mt19937 rng(12345);
    const char* stems[] = {"read", "Read", "READ", "write", "Write", "x", "X", "open", "close",
                           "main", "Main", "util", "a", "b", "ab", "AB", "Ab"};
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) {
        std::string n = stems[rng() % std::size(stems)];
        n += std::to_string(rng() % 7);
        if (rng() % 3 == 0) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
        names.push_back(n);
    }
    for (const std::string& n : names) zebtest::define_function(ctx, n, static_cast<int>(rng() % 5));
    zeb::FunctionIndex index = zebtest::finished_index(ctx);
    for (const std::string& n : names) {
        for (std::string q : {n, std::string("zz") + n}) {
            for (char& c : q) {
                if (rng() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                else c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            EXPECT_EQ(index.by_name(q), zeb::find_function_by_name(ctx.model.toc.function_tree, q)) << q;
        }
    }
    for (int i = -1; i <= ctx.model.toc.function_id_count + 1; ++i)
        EXPECT_EQ(index.by_id(i), zeb::find_function_by_id(ctx.model.toc.function_tree, i)) << i;
    ASSERT_NE(zeb::find_function_by_id(ctx.model.toc.function_tree, 1), nullptr);
    EXPECT_EQ(zeb::find_function_by_id(ctx.model.toc.function_tree, 1)->name, names[0]);
}

// Only A-Z fold: names that differ in one of them hash alike wherever the
// letter stands in the name (the hash takes eight bytes at a time), and the
// bytes next to them ('@', '[', '`', '{') and bytes from 0x80 up stand for
// themselves.
TEST(FunctionIndex, TheHashFoldsOnlyTheLettersAToZ) {
    for (size_t length = 1; length <= 19; ++length) {
        for (size_t at = 0; at < length; ++at) {
            std::string base(length, 'q');
            for (int b = 0; b < 256; ++b) {
                std::string s = base, folded = base;
                s[at] = static_cast<char>(b);
                folded[at] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
                ASSERT_EQ(zeb::folded_hash(s), zeb::folded_hash(folded)) << length << " " << at << " " << b;
                int partner = b ^ 0x20;  // its other case, for a letter
                bool letter = (b >= 'A' && b <= 'Z') || (partner >= 'A' && partner <= 'Z');
                if (!letter) {
                    std::string other = base;
                    other[at] = static_cast<char>(partner);
                    EXPECT_NE(zeb::folded_hash(s), zeb::folded_hash(other)) << length << " " << at << " " << b;
                }
            }
        }
    }
    // the length counts: a name and the same name with zero bytes after it
    EXPECT_NE(zeb::folded_hash("ab"), zeb::folded_hash(std::string("ab\0", 3)));
    EXPECT_EQ(zeb::folded_hash(""), zeb::folded_hash(std::string()));
}

}  // namespace
