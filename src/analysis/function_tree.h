// The function-name tree grown on a thread of its own: the listing gets each
// name's id at once from a hash of the names met so far (names without a
// zero byte, as a reader of tokens finds them), and the nodes of
// new names go, in the order they were met, to the thread that links them
// into the tree. The tree is the same as one grown in place; it is whole
// once finish() returns. A small tree is grown in place.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/hash_table.h"

namespace zeb {

class Arena;
struct FunctionNode;

class FunctionTreeBuilder {
public:
    // Grows the tree whose root is `root` (none: an empty one). The first
    // `thread_after` names are linked at once, as is every one when no
    // thread can be made: a thread costs more than a small tree.
    explicit FunctionTreeBuilder(FunctionNode* root, size_t thread_after = 4096);
    ~FunctionTreeBuilder();
    FunctionTreeBuilder(const FunctionTreeBuilder&) = delete;
    FunctionTreeBuilder& operator=(const FunctionTreeBuilder&) = delete;

    // insert_function_name's result for the id: the function of that name
    // and scope (file_scoped: of file_index), made (with ++counter) when it
    // is new.
    int id_of(Arena& arena, const std::string& name, int file_index, bool is_static,
              bool file_scoped, int& counter);
    // Links what is left and returns the root of the whole tree.
    FunctionNode* finish();
    // Whether the nodes are linked on a thread of the builder's own.
    bool links_on_a_thread() const { return threaded_; }

private:
    void start_thread();
    void hand_over();
    void link_all();
    void stop();  // ends the thread once it has linked what it was handed

    HashTable<FunctionNode*, nullptr> known_{512};
    std::vector<FunctionNode*> batch_;  // new nodes not yet handed over
    FunctionNode* root_;
    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<FunctionNode*> queue_;  // handed over, not yet linked
    bool done_ = false;
    size_t thread_after_;
    bool threaded_ = false;
    std::thread thread_;
};

}  // namespace zeb
