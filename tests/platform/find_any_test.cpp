#include <gtest/gtest.h>

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/find_any.h"

namespace {

size_t naive(const std::string& s, size_t from, const std::string& set) {
    for (size_t i = from; i < s.size(); ++i)
        if (set.find(s[i]) != std::string::npos) return i;
    return s.size();
}

// A text of len characters made by pick from a run of random numbers, and a
// copy of it in a heap block of exactly its size, so that a read or write
// past either end shows under the address sanitizer.
struct Text {
    std::string s;
    std::unique_ptr<char[]> block;
};

template <class Pick>
Text random_text(size_t len, unsigned& seed, Pick pick) {
    Text t{std::string(len, ' '), std::make_unique<char[]>(len)};
    for (char& c : t.s) {
        seed = seed * 1103515245u + 12345u;
        c = pick(seed >> 16);
    }
    std::copy(t.s.begin(), t.s.end(), t.block.get());
    return t;
}

// Calls check(s, block, len, round) for 20 random texts of every length from
// 0 to 70, around the 16-character blocks.
template <class Pick, class Check>
void for_random_texts(unsigned seed, Pick pick, Check check) {
    for (size_t len = 0; len <= 70; ++len) {
        for (int round = 0; round < 20; ++round) {
            Text t = random_text(len, seed, [&](unsigned r) { return pick(r, round); });
            check(t.s, t.block.get(), len);
        }
    }
}

// Every length around the 16-character blocks, every start, hits anywhere.
// The text sits in a heap block of exactly its size, so that a read past
// either end shows under the address sanitizer.
TEST(FindAny, FindsTheFirstOfTheSetFromAnyStart) {
    auto pick = [](unsigned r, int) {
        r %= 64;
        return r == 0 ? '(' : r == 1 ? '"' : r == 2 ? '\0' : r == 3 ? '\xff' : static_cast<char>('a' + r % 26);
    };
    for_random_texts(3, pick, [](const std::string& s, const char* block, size_t len) {
        for (size_t from = 0; from <= len; ++from) {
            ASSERT_EQ((zeb::find_any<'(', '"'>(block, from, len)), naive(s, from, "(\""))
                << "len " << len << " from " << from;
            ASSERT_EQ((zeb::find_any<'\0'>(block, from, len)), naive(s, from, std::string(1, '\0')));
            ASSERT_EQ((zeb::find_any<'\xff', 'z'>(block, from, len)), naive(s, from, "\xffz"));
        }
    });
}

// The copy up to the first tab: the characters before it arrive, and nothing
// is written outside the room of the rest of the text.
TEST(CopyUntil, CopiesUpToTheFirstTabAndStaysInTheRoom) {
    auto pick = [](unsigned r, int round) {
        r %= round < 10 ? 40 : 400;  // tabs often, then rarely
        return r == 0 ? '\t' : static_cast<char>('!' + r % 90);
    };
    for_random_texts(5, pick, [](const std::string& s, const char* block, size_t len) {
        for (size_t from = 0; from <= len; ++from) {
            auto room = std::make_unique<char[]>(len - from);
            size_t stop = zeb::copy_until<'\t'>(block, from, len, room.get());
            size_t tab = s.find('\t', from);
            ASSERT_EQ(stop, tab == std::string::npos ? len : tab) << "len " << len << " from " << from;
            ASSERT_EQ(std::string(room.get(), stop - from), s.substr(from, stop - from));
        }
    });
}

// The searches over a line with slack after it agree with those without,
// and keep to the line and its slack (a heap block of exactly that size).
TEST(FindAnyInSlack, AgreesWithTheBoundedSearchAndKeepsToTheSlack) {
    auto pick = [](unsigned r, int) {
        r %= 48;
        return r == 0 ? '(' : r == 1 ? '\t' : static_cast<char>('a' + r % 26);
    };
    for_random_texts(19, pick, [](const std::string& s, const char*, size_t len) {
        // the text again, with slack after it that holds what is searched for
        auto block = std::make_unique<char[]>(len + zeb::line_slack);
        std::copy(s.begin(), s.end(), block.get());
        for (size_t i = len; i < len + zeb::line_slack; ++i) block[i] = i % 2 ? '(' : '\t';
        for (size_t from = 0; from <= len; ++from) {
            ASSERT_EQ((zeb::find_any_in_slack<'(', '"'>(block.get(), from, len)), naive(s, from, "(\""))
                << "len " << len << " from " << from;
            auto room = std::make_unique<char[]>(len - from + zeb::line_slack);
            size_t stop = zeb::copy_until_in_slack<'\t'>(block.get(), from, len, room.get());
            ASSERT_EQ(stop, naive(s, from, "\t"));
            ASSERT_EQ(std::string(room.get(), stop - from), s.substr(from, stop - from));
        }
    });
}

// Every position of the character, in every length around the 64-character
// words of the map, and nothing else set.
TEST(MarkAll, MarksEveryPositionOfTheCharacter) {
    unsigned seed = 13;
    for (size_t len = 0; len <= 200; ++len) {
        auto [s, block] = random_text(len, seed, [](unsigned r) {
            return r % 7 == 0 ? '\n' : static_cast<char>('a' + (r >> 4) % 26);
        });
        std::vector<uint64_t> bits((len + 63) / 64, ~uint64_t{0});  // stale bits must go
        zeb::mark_all<'\n'>(block.get(), len, bits.data());
        for (size_t i = 0; i < bits.size() * 64; ++i) {
            bool set = (bits[i / 64] >> (i % 64)) & 1;
            ASSERT_EQ(set, i < len && s[i] == '\n') << "len " << len << " at " << i;
        }
    }
}

}  // namespace
