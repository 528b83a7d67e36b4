#include "run/read_ahead.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/file_io.h"
#include "platform/find_any.h"
#include "platform/quiet_thread.h"

namespace zeb {

namespace {

// How long a wait goes on without sleeping: woken from sleep, a thread
// may run again only much later.
constexpr auto spin_for = std::chrono::microseconds(2000);

// Looks at came() until it is true or `until` has passed, without sleeping,
// giving way at every turn (the thread waited for may be on this very
// processor); true when it came.
template <typename Came>
bool spin(Came came, std::chrono::steady_clock::time_point until) {
    while (!came()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

ReadAhead::ReadAhead(std::vector<std::string> names, Analyse analyse, Sequence sequence,
                     unsigned threads, size_t files_ahead, size_t bytes_ahead,
                     StartThread start_thread, Prepare prepare)
    : names_(std::move(names)),
      analyse_(std::move(analyse)),
      sequence_(std::move(sequence)),
      prepare_(std::move(prepare)),
      files_ahead_(std::max<size_t>(files_ahead, 1)),
      bytes_ahead_(bytes_ahead),
      slots_(names_.size()) {
    threads = static_cast<unsigned>(std::min<size_t>(threads, names_.size()));
    if (threads == 0) {
        disabled_ = true;
        return;
    }
    sequencing_ = static_cast<bool>(sequence_);
    // The listing needs the first file at once: no thread could have it
    // sooner than the listing reads it itself.
    next_ = 1;
    // (a wait that spins would take a processor from the threads)
    spins_ = processors() > threads + (sequencing_ ? 1 : 0) + 1;
    threads_.reserve(threads + 1);  // a thread once made is always kept, to be joined
    // The workers first, the sequence thread after them: it has nothing to
    // do before they have read a file. Fewer threads than asked for, when
    // no more can be made: the listing reads what no thread claims, and
    // takes the steps no thread takes.
    for (unsigned t = 0; t < threads; ++t) {
        try {
            threads_.push_back(start_thread([this] {
                wait_until_made();
                work();
            }));
        } catch (...) {
            break;
        }
    }
    if (sequencing_) {
        try {
            threads_.push_back(start_thread([this] {
                wait_until_made();
                sequence_all();
            }));
        } catch (...) {
        }
    }
    made_.store(true, std::memory_order_release);
    made_.notify_all();
}

// The threads begin once all are made. A thread that began at once would
// change the address space (its heap, its first files) while the next one
// is being made, and with threads on other processors that has held up
// the maker for milliseconds. Woken from sleep, a thread may run again only
// much later: the wait spins first where there are processors to spare.
void ReadAhead::wait_until_made() const {
    if (spins_)
        spin([this] { return made_.load(std::memory_order_acquire); },
             std::chrono::steady_clock::now() + spin_for);
    made_.wait(false, std::memory_order_acquire);
}

ReadAhead::~ReadAhead() { stop_and_join(); }

void ReadAhead::stop_and_join() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    analysed_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

// Within the stretch ahead of the listing; the file it waits for is always
// claimed, however large the ones before were.
bool ReadAhead::may_claim() const {
    if (next_ >= names_.size()) return false;
    if (next_ == taken_) return true;
    return next_ - taken_ < files_ahead_ && bytes_held_ < bytes_ahead_;
}

namespace {

// Files kept for their buffers: as many as are read ahead at most, and no
// buffer larger than most files need.
constexpr size_t spare_files = 32;
constexpr size_t spare_buffer_most = size_t{1} << 20;

}  // namespace

void ReadAhead::give_back(std::unique_ptr<FileReadAhead> file) {
    if (!file || file->text.capacity() > spare_buffer_most || file->expanded.capacity() > spare_buffer_most) return;
    file->clear();
    std::lock_guard<std::mutex> lock(spare_mutex_);
    if (spare_.size() < spare_files) spare_.push_back(std::move(file));
}

std::unique_ptr<FileReadAhead> ReadAhead::spare_file() {
    {
        std::lock_guard<std::mutex> lock(spare_mutex_);
        if (!spare_.empty()) {
            std::unique_ptr<FileReadAhead> file = std::move(spare_.back());
            spare_.pop_back();
            return file;
        }
    }
    return std::make_unique<FileReadAhead>();
}

std::unique_ptr<FileReadAhead> ReadAhead::read_one(const std::string& name) {
    if (name.empty()) return nullptr;
    try {
        std::unique_ptr<FileReadAhead> file = spare_file();
        if (!read_regular_file(name, file->text, line_slack, &file->identity)) return nullptr;
        std::memset(file->text.room(line_slack), 0, line_slack);
        if (prepare_) prepare_(*file);
        file->analysis = analyse_(std::string_view(file->text.data(), file->text.size()));
        return file;
    } catch (...) {
        // out of memory here: the listing reads the file itself and reports
        // what it meets there
        return nullptr;
    }
}

// Waits up to spin_for without sleeping, looking again whenever a slot
// changes; true when done() came true.
template <typename Done>
bool ReadAhead::spin_until(std::unique_lock<std::mutex>& lock, Done done) {
    const auto until = std::chrono::steady_clock::now() + spin_for;
    for (;;) {
        const unsigned seen = changes_.load(std::memory_order_acquire);
        lock.unlock();
        const bool changed = spin([&] { return changes_.load(std::memory_order_acquire) != seen; }, until);
        lock.lock();
        if (!changed) return done();
        if (done()) return true;
    }
}

// File i is read (or found not to be) and analysed, by a thread or the
// listing: its slot is done, and ready unless a step is to come.
void ReadAhead::complete(size_t i, std::unique_ptr<FileReadAhead> file) {
    if (sequence_failed_) file.reset();
    Slot& slot = slots_[i];
    slot.bytes = file ? file->text.size() : 0;
    slot.file = std::move(file);
    slot.done = true;
    bytes_held_ += slot.bytes;
    if (!sequencing_) slot.ready = true;
    changes_.fetch_add(1, std::memory_order_release);
}

void ReadAhead::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (!(stop_ || next_ >= names_.size() || may_claim())) {
            ++idle_;
            room_.wait(lock, [this] { return stop_ || next_ >= names_.size() || may_claim(); });
            --idle_;
        }
        if (stop_ || next_ >= names_.size()) return;
        const size_t i = next_++;
        lock.unlock();
        std::unique_ptr<FileReadAhead> file = read_one(names_[i]);
        lock.lock();
        complete(i, std::move(file));
        // Woken with the lock free, the listing or the sequence thread need
        // not sleep again to wait for it.
        lock.unlock();
        analysed_.notify_all();  // the sequence thread, or the listing, takes its step
        ready_.notify_all();
        lock.lock();
    }
}

// The sequence step, file by file, of the next file once it is done: on the
// sequence thread, or on the listing when it waits for that very file (it
// then need not wait for the thread to wake). One step runs at a time. A
// file not read ahead is read by the listing itself, which may then use the
// same tables: the step of the next file waits until the listing has passed
// it.
bool ReadAhead::may_step() const {
    return sequencing_ && !stepping_ && sequenced_ < slots_.size() && slots_[sequenced_].done &&
           !(hold_ && listed_ <= held_at_);
}

void ReadAhead::step(std::unique_lock<std::mutex>& lock, bool by_listing) {
    const size_t s = sequenced_;
    Slot& slot = slots_[s];
    stepping_ = true;
    bool passed_on = slot.file == nullptr;
    if (!passed_on) {
        lock.unlock();
        bool ok = true;
        try {
            sequence_(s, *slot.file->analysis);
        } catch (...) {
            ok = false;
        }
        lock.lock();
        if (!ok) {
            // the listing reads this and every later file the usual way:
            // their analyses are dropped, so it never meets one half done
            sequence_failed_ = true;
            for (size_t k = s; k < slots_.size(); ++k) slots_[k].file.reset();
            passed_on = true;
        }
    }
    stepping_ = false;
    slot.ready = true;
    changes_.fetch_add(1, std::memory_order_release);
    ++sequenced_;
    hold_ = passed_on;
    held_at_ = s;
    // Taken by the listing, the step wakes no one: the listing is what waits
    // for a slot to be ready, and the sequence thread wakes when another
    // file is done (or the listing passes one it read itself). A wake costs
    // the waker more than the step. After the last step the thread is woken
    // to end, while the listing lists the last file, so that it need not be
    // woken to be joined.
    if (by_listing && sequenced_ < slots_.size()) return;
    ready_.notify_all();
    analysed_.notify_all();
}

void ReadAhead::sequence_all() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        analysed_.wait(lock, [this] { return stop_ || sequenced_ >= slots_.size() || may_step(); });
        if (stop_ || sequenced_ >= slots_.size()) return;
        step(lock, false);
    }
}

std::unique_ptr<FileReadAhead> ReadAhead::take(size_t i) {
    if (disabled_ || i >= slots_.size()) return nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    taken_ = i;
    listed_ = i;
    if (next_ <= i && idle_ > 0) room_.notify_all();
    if (hold_) analysed_.notify_all();  // the next step may be due now
    Slot& slot = slots_[i];
    if (i == 0 || next_ == i) {
        // No thread has it (the threads begin with the second file: the
        // listing needs the first at once): the listing reads it itself.
        if (next_ == i) next_ = i + 1;
        lock.unlock();
        std::unique_ptr<FileReadAhead> file = read_one(names_[i]);
        lock.lock();
        complete(i, std::move(file));
    }
    while (!slot.ready) {
        if (may_step()) {
            step(lock, true);
        } else if (!slot.done && next_ < names_.size() && may_claim()) {
            // A thread has the file and is not done with it: rather than
            // wait, the listing reads the next file no thread has claimed.
            const size_t j = next_++;
            lock.unlock();
            std::unique_ptr<FileReadAhead> file = read_one(names_[j]);
            lock.lock();
            complete(j, std::move(file));
            analysed_.notify_all();  // the sequence thread may step it
        } else if (!spins_ || !spin_until(lock, [&] { return slot.ready || may_step(); })) {
            ready_.wait(lock, [&] { return slot.ready || may_step(); });
        }
    }
    bytes_held_ -= slot.bytes;
    slot.bytes = 0;
    taken_ = i + 1;
    // Idle threads are woken once half the stretch is free, not for every
    // file taken: they then read on in a batch.
    if (idle_ > 0 && next_ - taken_ <= files_ahead_ / 2 && bytes_held_ <= bytes_ahead_ / 2)
        room_.notify_all();
    return std::move(slot.file);
}

void ReadAhead::read_by_listing(size_t i) {
    if (disabled_ || !sequencing_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // a step that runs now ends by setting the hold of its own file
    ready_.wait(lock, [this] { return !stepping_; });
    hold_ = true;
    held_at_ = i;
}

unsigned read_ahead_threads(size_t files) {
    if (files < 2) return 0;
    // A thread costs its making and its wake-ups: four keep up with the
    // listing of a few dozen files; a project of thousands takes more.
    constexpr size_t files_a_thread = 64;
    // (beside them the listing, the sequence step, the tree and the spool
    // have threads of their own: a quarter of the processors is left them)
    const unsigned helpers = helper_threads();
    const unsigned most = helpers - helpers / 4;
    return std::min<unsigned>(most, static_cast<unsigned>(std::max<size_t>(4, files / files_a_thread)));
}

}  // namespace zeb
