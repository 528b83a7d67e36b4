// The distinct callee names of one file, found apart from the run (on a
// thread reading ahead), so that the run numbers each name once a file
// instead of once a use.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zeb {

struct CallTable;

// names[of_call[c]] is the name the file's call c uses, hashes[k] its
// NameNumbers::hash_of.
struct FileNames {
    std::vector<std::string_view> names;
    std::vector<uint64_t> hashes;
    std::vector<uint32_t> of_call;
    // The names of the calls, in their order.
    static FileNames of(const std::vector<std::string_view>& callees);
    // Each name's number in the run's table of names, numbering those not
    // met before.
    std::vector<int> numbers_in(CallTable& calls) const;
};

}  // namespace zeb
