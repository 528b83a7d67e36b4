#include "platform/file_io.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sendfile.h>
#endif
#include <sys/uio.h>
#include <unistd.h>

#include "platform/find_any.h"
#include "platform/quiet_thread.h"

namespace zeb {

bool write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool GatheredWrites::add(const char* data, size_t size) {
    if (size == 0) return !failed_;
    if (count_ == most && !flush()) return false;
    data_[count_] = data;
    size_[count_] = size;
    ++count_;
    return !failed_;
}

bool GatheredWrites::flush() {
    size_t first = 0;
    size_t into_first = 0;  // of piece `first`, already written
    while (!failed_ && first < count_) {
        struct iovec v[most];
        int n = 0;
        for (size_t k = first; k < count_; ++k, ++n) {
            const size_t skip = k == first ? into_first : 0;
            v[n].iov_base = const_cast<char*>(data_[k] + skip);
            v[n].iov_len = size_[k] - skip;
        }
        const ssize_t written = ::writev(fd_, v, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            break;
        }
        // past the pieces written whole, into the one written in part
        size_t left = static_cast<size_t>(written);
        while (first < count_ && left >= size_[first] - into_first) {
            left -= size_[first] - into_first;
            into_first = 0;
            ++first;
        }
        into_first += left;
    }
    count_ = 0;
    return !failed_;
}

namespace {

constexpr size_t copy_block = 64 * 1024;

// The kernel moves the bytes itself where it can. It cannot tell a failed
// read from a failed write, so on any error it hands over to the loop of
// reads and writes, which goes on from where it stopped and tells them apart.
void copy_in_kernel(int from, int to) {
#ifdef __linux__
    for (;;) {
        ssize_t n = ::sendfile(to, from, nullptr, 1 << 30);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        return;  // the end of input, or an error for the loop to look at
    }
#else
    (void)from;
    (void)to;
#endif
}

}  // namespace

CopyResult copy_all(int from, int to) {
    copy_in_kernel(from, to);
    std::unique_ptr<char[]> block(new char[copy_block]);
    for (;;) {
        ssize_t n = ::read(from, block.get(), copy_block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return CopyResult::read_failed;
        if (n == 0) return CopyResult::done;
        if (!write_all(to, block.get(), static_cast<size_t>(n))) return CopyResult::write_failed;
    }
}

// The thread that writes full buffers, one at a time, and the buffer it has.
struct FdWriter::Background {
    std::mutex mutex;
    std::condition_variable change;
    std::unique_ptr<char[]> writing;  // the buffer handed over
    size_t size = 0;                  // its bytes to write; 0: none
    bool failed = false;
    int error = 0;  // the errno of the write that failed
    bool stop = false;
    std::thread thread;

    void run(int fd) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            change.wait(lock, [this] { return stop || size != 0; });
            if (size == 0) return;  // stopped, nothing left
            const size_t n = size;
            lock.unlock();
            const bool ok = failed || write_all(fd, writing.get(), n);
            const int why = errno;
            lock.lock();
            if (!ok && !failed) error = why;
            if (!ok) failed = true;
            size = 0;
            change.notify_all();
        }
    }
};

FdWriter::FdWriter(int fd, Sink sink, OnError on_error, size_t buffer_size)
    : fd_(fd), sink_(sink), on_error_(on_error), buffer_(new char[buffer_size]),
      capacity_(buffer_size) {}

bool FdWriter::write_in_background(size_t buffer_size, uint64_t from) {
    if (background_) return true;
    if (from > position()) {
        background_from_ = from;
        background_size_ = buffer_size;
        return true;
    }
    return start_background(buffer_size);
}

bool FdWriter::start_background(size_t buffer_size) {
    try {
        auto b = std::make_unique<Background>();
        const size_t size = std::max(buffer_size, capacity_);
        std::unique_ptr<char[]> mine(new char[size]);
        b->writing.reset(new char[size]);
        std::memcpy(mine.get(), buffer_.get(), used_);
        Background* raw = b.get();
        const int fd = fd_;
        b->thread = start_quiet_thread([raw, fd] { raw->run(fd); });
        buffer_ = std::move(mine);
        capacity_ = size;
        background_ = std::move(b);
        return true;
    } catch (...) {
        return false;  // no thread or no memory for the buffers
    }
}

// Waits until the buffer handed over is written; a write that failed is
// this writer's failure from here on.
void FdWriter::await_background() {
    Background& b = *background_;
    std::unique_lock<std::mutex> lock(b.mutex);
    b.change.wait(lock, [&b] { return b.size == 0; });
    if (b.failed && !failed_) {
        failed_ = true;
        error_ = b.error;
        if (on_error_ == OnError::fail_now) throw WriteFailure{sink_};
    }
}

// The thread takes the buffer and the writer goes on with the other one.
void FdWriter::hand_over(size_t size) {
    await_background();
    if (failed_) return;
    Background& b = *background_;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        buffer_.swap(b.writing);
        b.size = size;
    }
    b.change.notify_all();
    written_ += size;
}

void FdWriter::stop_background() {
    if (!background_) return;
    Background& b = *background_;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.stop = true;
    }
    b.change.notify_all();
    b.thread.join();
    // a failure it met is not thrown here: this runs on the way out too
    if (b.failed && !failed_) {
        failed_ = true;
        error_ = b.error;
    }
    background_.reset();
}

void FdWriter::emit(const char* data, size_t size) {
    if (failed_) return;
    written_ += size;
    if (write_all(fd_, data, size)) return;
    failed_ = true;
    error_ = errno;
    if (on_error_ == OnError::fail_now) throw WriteFailure{sink_};
}

FdWriter::~FdWriter() { stop_background(); }

void FdWriter::write_in_blocks(size_t block) {
    if (block == 0) return;
    // room for a whole block and the longest reservation after it
    const size_t size = block + 4096;
    if (capacity_ < size) {
        if (background_) return;  // (its buffers are larger than any block)
        std::unique_ptr<char[]> larger(new char[size]);
        std::memcpy(larger.get(), buffer_.get(), used_);
        buffer_ = std::move(larger);
        capacity_ = size;
    }
    block_ = block;
}

// Room for n more bytes: the whole blocks of the buffer are written and the
// rest moves to the front of the buffer in hand, or, without blocks, all of
// it is written.
void FdWriter::make_room(size_t n) {
    start_background_when_due();
    if (n <= capacity_ - used_) return;  // its larger buffer has the room
    const size_t whole = block_ != 0 ? used_ / block_ * block_ : 0;
    if (whole == 0 || n > capacity_ - (used_ - whole)) {
        flush();
        return;
    }
    const size_t rest = used_ - whole;
    const char* filled = buffer_.get();
    used_ = 0;
    if (background_) hand_over(whole);
    else emit(filled, whole);
    // Handed over, the filled buffer is the thread's, which reads only its
    // first `whole` bytes; the one in hand is the other.
    std::memmove(buffer_.get(), filled + whole, rest);
    used_ = rest;
}

void FdWriter::write_slow(const char* data, size_t size) {
    if (size < capacity_) {
        make_room(size);  // which leaves room for any size below the capacity
        std::memcpy(buffer_.get() + used_, data, size);
        used_ += size;
        return;
    }
    start_background_when_due();
    flush();
    if (background_) await_background();  // the bytes before it go first
    emit(data, size);
}

void FdWriter::repeat(char c, int count) {
    while (count > 0) {
        if (used_ == capacity_) make_room(1);
        size_t n = std::min(static_cast<size_t>(count), capacity_ - used_);
        std::memset(buffer_.get() + used_, c, n);
        used_ += n;
        count -= static_cast<int>(n);
    }
}

void FdWriter::write_int(long value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    unsigned long v = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                : static_cast<unsigned long>(value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) *--p = '-';
    write(p, static_cast<size_t>(end - p));
}

void FdWriter::flush() {
    if (used_ == 0) return;
    size_t n = used_;
    used_ = 0;
    if (background_) hand_over(n);
    else emit(buffer_.get(), n);
}

void FdWriter::close() {
    if (fd_ < 0) return;
    if (background_) {
        // the buffer in hand is written after the one handed over
        await_background();
        stop_background();
    }
    int fd = fd_;
    fd_ = -1;
    size_t n = used_;
    used_ = 0;
    bool ok = failed_ || n == 0 || write_all(fd, buffer_.get(), n);
    if (!ok && !failed_) error_ = errno;
    const bool closed = ::close(fd) == 0;
    if (!closed && ok && !failed_) error_ = errno;
    ok = closed && ok && !failed_;
    if (!ok) {
        failed_ = true;
        if (on_error_ == OnError::fail_now) throw WriteFailure{sink_};
    }
}

std::string read_range(int fd, uint64_t begin, uint64_t end) {
    std::string text(static_cast<size_t>(end - begin), '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::pread(fd, text.data() + got, text.size() - got,
                            static_cast<off_t>(begin + got));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return text;
}

long read_at(int fd, uint64_t offset, char* into, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<long>(got);
}

int open_for_reading(const std::string& name) {
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

namespace {

// Appends what is left of fd to text in large reads, keeping room_after
// bytes of capacity after it. A regular file tells its size (st, when it was
// looked at): one read takes it all, and a small one finds the end. False
// when a read fails.
bool read_to_end(int fd, const struct stat* st, TextBuffer& text, size_t room_after) {
    const bool sized = st != nullptr && S_ISREG(st->st_mode) && st->st_size > 0;
    size_t chunk = sized ? static_cast<size_t>(st->st_size) + 1 : 64 * 1024;
    for (;;) {
        ssize_t n = ::read(fd, text.room(chunk + room_after), chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        text.grow_by(static_cast<size_t>(n));
        if (sized && static_cast<size_t>(n) < chunk) break;
        chunk = static_cast<size_t>(n) < chunk ? 4096 : std::min(2 * chunk, size_t{1} << 24);
    }
    // The file's whole size is in: the read that finds the end goes to a
    // small buffer of its own, so that the text is not grown (and copied)
    // for the few bytes, if any, that a file written meanwhile has more.
    for (;;) {
        char more[4096];
        ssize_t n = ::read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        std::memcpy(text.room(static_cast<size_t>(n) + room_after), more, static_cast<size_t>(n));
        text.grow_by(static_cast<size_t>(n));
    }
}

}  // namespace

namespace {

FileIdentity identity_from(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<uint64_t>(st.st_size);
    id.modified_s = st.st_mtim.tv_sec;
    id.modified_ns = st.st_mtim.tv_nsec;
    id.changed_s = st.st_ctim.tv_sec;
    id.changed_ns = st.st_ctim.tv_nsec;
    return id;
}

}  // namespace

std::optional<FileIdentity> identity_of(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identity_from(st);
}

std::optional<FileIdentity> identity_of_any(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return std::nullopt;
    return identity_from(st);
}

std::optional<FileIdentity> identity_of_descriptor(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return identity_from(st);
}

bool read_regular_file(const std::string& name, TextBuffer& text, size_t room_after,
                       FileIdentity* identity) {
    struct stat st;
    // looked at before it is opened, so that a FIFO is never opened at all
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    int fd;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    const InputFile file(fd);  // closed also when the text cannot grow for want of memory
    const size_t start = text.size();
    // the name may have been replaced since: the open file is what counts
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    read_to_end(fd, &st, text, room_after);
    if (!ok) text.shrink_to(start);
    else if (identity != nullptr) *identity = identity_from(st);
    return ok;
}

void close_fd(int fd) {
    if (fd >= 0) ::close(fd);
}

LineReader::LineReader(int fd, size_t buffer_size)
    : fd_(fd), buffer_(new char[buffer_size + line_slack]()), capacity_(buffer_size),
      newlines_(new uint64_t[(buffer_size + 63) / 64]) {}

void LineReader::restart(int fd) {
    fd_ = fd;
    pos_ = end_ = 0;
    done_ = read_failed_ = buffer_holds_nul_ = piece_may_hold_nul_ = false;
}

bool LineReader::fill() {
    if (done_) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buffer_.get(), capacity_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            done_ = true;  // no more is read after an error either
            read_failed_ = n < 0;
            return false;
        }
        pos_ = 0;
        end_ = static_cast<size_t>(n);
        buffer_holds_nul_ = std::memchr(buffer_.get(), '\0', end_) != nullptr;
        mark_all<'\n'>(buffer_.get(), end_, newlines_.get());
        return true;
    }
}

void TextBuffer::grow(size_t n) {
    size_t capacity = std::max(size_ + n, 2 * capacity_);
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
}

void LineReader::read_rest(TextBuffer& text, size_t room_after) {
    std::memcpy(text.room(end_ - pos_ + room_after), buffer_.get() + pos_, end_ - pos_);
    text.grow_by(end_ - pos_);
    pos_ = end_;
    if (done_) return;
    struct stat st;
    const bool known = ::fstat(fd_, &st) == 0;
    done_ = true;
    read_failed_ = !read_to_end(fd_, known ? &st : nullptr, text, room_after);
}

// The position of the first newline of the buffer in [from, limit), or limit.
size_t LineReader::next_newline(size_t from, size_t limit) const {
    size_t w = from / 64;
    uint64_t bits = newlines_[w] & (~uint64_t{0} << (from % 64));
    while (bits == 0) {
        if (++w * 64 >= limit) return limit;
        bits = newlines_[w];
    }
    size_t at = w * 64 + static_cast<size_t>(std::countr_zero(bits));
    return at < limit ? at : limit;
}

bool LineReader::next_piece(size_t max, const char*& data, size_t& size) {
    if (pos_ < end_) {
        // a newline right after max characters still belongs to the piece
        size_t limit = pos_ + std::min(end_ - pos_, max + 1);
        size_t nl = next_newline(pos_, limit);
        if (nl < limit) {
            data = buffer_.get() + pos_;
            size = nl + 1 - pos_;
            pos_ = nl + 1;
            piece_may_hold_nul_ = buffer_holds_nul_;
            return true;
        }
    }
    if (!read_piece(spill_, max)) return false;
    // a copy with the slack after it that a piece in the buffer has
    spill_slack_.assign(spill_.size() + line_slack, '\0');
    std::memcpy(spill_slack_.data(), spill_.data(), spill_.size());
    data = spill_slack_.data();
    size = spill_.size();
    return true;
}

bool LineReader::read_piece(std::string& piece, size_t max) {
    piece.clear();
    piece_may_hold_nul_ = false;
    for (;;) {
        if (pos_ == end_ && !fill()) return !piece.empty();
        piece_may_hold_nul_ |= buffer_holds_nul_;
        size_t want = max - piece.size();
        size_t avail = end_ - pos_;
        size_t take = avail < want ? avail : want;
        const char* start = buffer_.get() + pos_;
        const void* nl = std::memchr(start, '\n', take);
        if (nl != nullptr) {
            size_t len = static_cast<size_t>(static_cast<const char*>(nl) - start) + 1;
            piece.append(start, len);
            pos_ += len;
            return true;
        }
        piece.append(start, take);
        pos_ += take;
        if (piece.size() == max) {
            if (pos_ == end_ && !fill()) return true;
            if (buffer_[pos_] == '\n') {
                piece.push_back('\n');
                ++pos_;
            }
            return true;
        }
    }
}

}  // namespace zeb
