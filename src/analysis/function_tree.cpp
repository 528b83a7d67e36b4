#include "analysis/function_tree.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "analysis/toc.h"
#include "model/calls.h"
#include "model/functions.h"
#include "platform/quiet_thread.h"

namespace zeb {

namespace {

// The scope of a function: its file when it is static, else -1.
int scope_of(const FunctionInfo& f) { return f.file_scoped ? f.file_index : -1; }

// Mixes the scope in, so that static functions of one name in different files, and a non-static
// one (scope -1), start from different hashes.
uint64_t hash_of(std::string_view name, int scope) {
    uint64_t h = NameNumbers::hash_of(name) ^ (static_cast<uint64_t>(static_cast<uint32_t>(scope)) << 17);
    h *= 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 29);
}

}  // namespace

FunctionTreeBuilder::FunctionTreeBuilder(FunctionNode* root, size_t thread_after)
    : root_(root), thread_after_(thread_after) {
    if (thread_after_ == 0) start_thread();
}

void FunctionTreeBuilder::start_thread() {
    // No count of names reaches SIZE_MAX, so id_of does not try again after a failure.
    thread_after_ = SIZE_MAX;  // tried once
    try {
        thread_ = start_quiet_thread([this] { link_all(); });
        threaded_ = true;
    } catch (...) {
        threaded_ = false;  // each node is linked as it comes
    }
}

// (what was not handed over is left unlinked: the run is ending)
FunctionTreeBuilder::~FunctionTreeBuilder() { stop(); }

void FunctionTreeBuilder::stop() {
    if (!threaded_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock: otherwise the worker could test its condition, miss the change and
        // sleep through the notification.
        done_ = true;
    }
    more_.notify_all();
    thread_.join();
    threaded_ = false;
}

int FunctionTreeBuilder::id_of(Arena& arena, const std::string& name, int file_index,
                               bool is_static, bool file_scoped, int& counter) {
    // (the names of a reader that finds them in tokens hold no zero byte, so
    // they compare here as the tree's strcmp compares them)
    const std::string_view key(name);
    const int scope = file_scoped || is_static ? file_index : -1;
    bool added;
    FunctionNode*& node = known_.find_or_add(
        hash_of(key, scope),
        [&](const FunctionNode* n) { return scope_of(*n->info) == scope && n->info->name == key; },
        added);
    if (!added) return node->info->id;
    FunctionNode* fresh = make_function_node(arena, name, file_index, is_static, file_scoped, counter);
    node = fresh;
    if (known_.size() >= thread_after_) start_thread();
    if (!threaded_) {
        root_ = link_function_node(root_, fresh);
    } else {
        batch_.push_back(fresh);
        if (batch_.size() >= 256) hand_over();
    }
    return fresh->info->id;
}

void FunctionTreeBuilder::hand_over() {
    if (batch_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.insert(queue_.end(), batch_.begin(), batch_.end());
    }
    batch_.clear();
    more_.notify_all();
}

void FunctionTreeBuilder::link_all() {
    std::vector<FunctionNode*> work;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        more_.wait(lock, [this] { return done_ || !queue_.empty(); });
        // Reached with an empty queue only when done_ is set; nodes still queued at that point are
        // linked first.
        if (queue_.empty()) return;  // done, and all linked
        // Takes the whole queue in one step, so that linking runs unlocked and id_of can go on
        // handing over.
        work.swap(queue_);
        lock.unlock();
        for (FunctionNode* node : work) root_ = link_function_node(root_, node);
        work.clear();
        lock.lock();
    }
}

FunctionNode* FunctionTreeBuilder::finish() {
    if (threaded_) {
        hand_over();
        // The join makes the worker's last root_ visible here.
        stop();
    }
    return root_;
}

}  // namespace zeb
