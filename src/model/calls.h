// The calls recorded in the function bodies, and their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/hash_table.h"

namespace zeb {

// Millions of these in a large project: six numbers, the callee's name
// stands once in CallTable::name_numbers (CallTable::callee_of).
struct CallRef {
    int file_index = 0;
    int caller_id = 0;
    int line = 0;                // the physical line that holds it
    int caller_definition = -1;  // TocEntry::definition of the caller
    // The callee's number in CallTable::name_numbers, and in the top bit
    // whether the name is used without a call (taken as a value: a pointer,
    // a table entry), where the reader tells; else it is called. One plain
    // word, written whole: a bit field would be read before it is written,
    // and a page of the table read first is faulted in twice.
    uint32_t name_and_kind = 0;
    int callee_id = 0;  // set by the linking: the function it leads to, 0 none
    uint32_t name() const { return name_and_kind & 0x7FFFFFFFu; }
    bool is_reference() const { return (name_and_kind >> 31) != 0; }
    // callee_id of a use that several functions may answer
    static constexpr int ambiguous = -1;
};

// Text kept for the whole run in blocks that never move, so that the views
// of it stay valid: thousands of short names cost one allocation a block.
class TextStore {
public:
    std::string_view keep(std::string_view text);

private:
    static constexpr size_t block_size = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;
};

// Numbers the distinct callee names in the order first met; or, once
// shared, from several threads at once, each name still one number but in
// no set order (and not every number a name's): the names are shared out
// among parts of their own, each with its lock, its table and its store.
class NameNumbers {
public:
    NameNumbers();
    ~NameNumbers();
    // Before the first name is numbered: numbers may be asked for on any
    // thread from here on; names() holds them once finish() is called.
    void share();
    bool shared() const { return parts_ != nullptr; }
    // The number of name, kept in store when it is new (a part's own store
    // once shared).
    int number_of(std::string_view name, TextStore& store);
    // The same with the name's hash_of known.
    int number_of(std::string_view name, uint64_t hash, TextStore& store);
    static uint64_t hash_of(std::string_view name);
    // A look-up of this hash_of is to come (see HashTable::prefetch).
    void prefetch(uint64_t hash) const {
        if (!shared()) numbers_.prefetch(hash);
    }
    // When shared, on one thread once no other numbers names: names() by
    // number (an empty name for a number that is none).
    void finish();
    // The number of name, or -1 when it has none (after finish when shared).
    int find(std::string_view name) const;
    const std::vector<std::string_view>& names() const { return names_; }

private:
    struct Part;
    static constexpr unsigned part_bits = 8;  // 256 parts: few threads meet at one
    HashTable<int, -1> numbers_{128};
    std::vector<std::string_view> names_;
    std::unique_ptr<Part[]> parts_;
};

struct CallTable {
    TextStore names;  // the callee names, each kept once
    NameNumbers name_numbers;
    std::vector<CallRef> call_refs;
    // Records a reference; its name is numbered when first met, so that the
    // linking resolves each distinct name once.
    void record(int file_index, int caller_id, std::string_view name, int line,
                int caller_definition, bool is_reference = false);
    // The same for a name numbered already.
    void record_numbered(int file_index, int caller_id, int number, int line,
                         int caller_definition, bool is_reference = false);
    int ref_count() const { return static_cast<int>(call_refs.size()); }
    // The name a reference uses.
    std::string_view callee_of(const CallRef& ref) const {
        return name_numbers.names()[static_cast<size_t>(ref.name())];
    }
};

}  // namespace zeb
