// File services: buffered writing to a descriptor and reading lines in pieces.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

// What a writer writes to, so that a failed write can be reported for what it is.
enum class Sink { spool, standard_output };

// Thrown when a write to a descriptor fails.
struct WriteFailure {
    Sink sink;
};

// What a writer does when a write fails: throw WriteFailure at once, or keep
// an error state (dropping further output) for the owner to check, as a
// buffered stream does.
enum class OnError { fail_now, keep_state };

// Writes everything or fails; retries short writes and EINTR.
bool write_all(int fd, const char* data, size_t size);

// Pieces held elsewhere written to `fd` in order with as few system calls as
// may be: each piece must stay where it is until the next flush().
class GatheredWrites {
public:
    explicit GatheredWrites(int fd) : fd_(fd) {}
    // False when a write failed (then, and after, nothing more is written).
    bool add(const char* data, size_t size);
    bool flush();

private:
    static constexpr size_t most = 1024;  // pieces of one write (IOV_MAX)
    int fd_;
    const char* data_[most];
    size_t size_[most];
    size_t count_ = 0;
    bool failed_ = false;
};

class FdWriter {
public:
    FdWriter(int fd, Sink sink, OnError on_error = OnError::fail_now,
             size_t buffer_size = 64 * 1024);
    ~FdWriter();
    FdWriter(const FdWriter&) = delete;
    FdWriter& operator=(const FdWriter&) = delete;

    void write(std::string_view text) { write(text.data(), text.size()); }
    void write(const char* data, size_t size) {
        if (size <= capacity_ - used_) {
            std::char_traits<char>::copy(buffer_.get() + used_, data, size);
            used_ += size;
        } else {
            write_slow(data, size);
        }
    }
    void put(char c) {
        if (used_ == capacity_) make_room(1);
        buffer_[used_++] = c;
    }
    void repeat(char c, int count);
    // Room for n bytes (at most capacity()) at the end of the buffer, for the
    // caller to fill; commit() keeps what was filled, anything else is not
    // written.
    char* reserve(size_t n) {
        if (n > capacity_ - used_) make_room(n);
        return buffer_.get() + used_;
    }
    void commit(size_t n) { used_ += n; }
    size_t capacity() const { return capacity_; }
    void write_int(long value);
    void flush();
    // Flushes and closes the descriptor; throws on a failed flush.
    void close();
    int fd() const { return fd_; }
    bool failed() const { return failed_; }
    // The system's error number of the write of its own that failed first
    // (0: none known).
    int error() const { return error_; }
    // Bytes written so far, those still in the buffer included.
    uint64_t position() const { return written_ + used_; }
    // From now on a full buffer is written by a thread of the writer's own
    // while the next one fills, with buffers of buffer_size bytes (larger
    // ones hand over less often); a failed write is thrown (or kept) at the
    // next flush or close. False, writing as before, when no thread can be
    // made. With `from`, the thread starts only once that many bytes have
    // been written (a thread costs more than a short file's writes); made
    // then, it may fail, and the writer goes on writing itself.
    bool write_in_background(size_t buffer_size = size_t{1} << 20, uint64_t from = 0);
    // From now on a full buffer is written in whole blocks of `block` bytes
    // (the rest kept for the next write), so that every write but the last
    // begins and ends on a multiple of it: a file system then keeps the file
    // in fewer, larger pages. With a thread writing in the background, its
    // buffers hand over whole blocks.
    void write_in_blocks(size_t block);
    // Waits for the write in progress and ends the thread; the descriptor
    // may then be closed by another hand.
    void stop_background();

private:
    struct Background;
    void write_slow(const char* data, size_t size);
    void make_room(size_t n);
    bool start_background(size_t buffer_size);
    void start_background_when_due() {
        if (background_from_ != no_background && position() >= background_from_) {
            background_from_ = no_background;
            start_background(background_size_);
        }
    }
    void emit(const char* data, size_t size);
    void hand_over(size_t size);
    void await_background();
    int fd_;
    Sink sink_;
    OnError on_error_;
    bool failed_ = false;
    int error_ = 0;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    size_t used_ = 0;
    size_t block_ = 0;  // 0: the whole buffer is written at once
    uint64_t written_ = 0;
    std::unique_ptr<Background> background_;
    static constexpr uint64_t no_background = UINT64_MAX;
    uint64_t background_from_ = no_background;  // a thread is to start there
    size_t background_size_ = 0;
};

// Copies what is left of `from` to `to`; a failed read or write stops the
// copy, and nothing that was not read is written.
enum class CopyResult { done, read_failed, write_failed };
CopyResult copy_all(int from, int to);

// Bytes [begin, end) of a file open for reading, fewer when it ends first
// or a read fails; the position of the descriptor is left as it is.
std::string read_range(int fd, uint64_t begin, uint64_t end);
// Up to `size` bytes from `offset` into `into`: as many as there are, fewer
// only at the end of the file; -1 when a read fails.
long read_at(int fd, uint64_t offset, char* into, size_t size);

// Opens a file for reading; -1 when it cannot be opened or is a directory
// (errno then says why: EISDIR for a directory).
int open_for_reading(const std::string& name);
void close_fd(int fd);

// A file open for reading, closed however the scope is left.
class InputFile {
public:
    explicit InputFile(const std::string& name) : fd_(open_for_reading(name)) {
        if (fd_ < 0) error_ = errno;
    }
    // One opened otherwise, taken over.
    explicit InputFile(int fd) : fd_(fd) {}
    ~InputFile() { close_fd(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Why it could not be opened: an errno value.
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

// A byte buffer that grows without clearing what it adds, for texts that
// are read over at once.
class TextBuffer {
public:
    char* data() { return data_.get(); }
    const char* data() const { return data_.get(); }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    void clear() { size_ = 0; }
    // Room for n more bytes after the end; what is there is unspecified.
    // (inline: the listing asks for it at every line)
    char* room(size_t n) {
        if (capacity_ - size_ < n) grow(n);
        return data_.get() + size_;
    }
    void grow_by(size_t n) { size_ += n; }
    void shrink_to(size_t n) { size_ = n < size_ ? n : size_; }

private:
    void grow(size_t n);
    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// What tells one version of a regular file from another: the file, its
// size and the times of its last changes.
struct FileIdentity {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified_s = 0, modified_ns = 0, changed_s = 0, changed_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file that stands under the name; none when it is no
// regular file (or none at all).
std::optional<FileIdentity> identity_of(const std::string& name);
// The same of whatever stands under the name (a device, a FIFO, a
// directory too), symlinks followed; none when nothing does.
std::optional<FileIdentity> identity_of_any(const std::string& name);
// The same of what a descriptor is open on.
std::optional<FileIdentity> identity_of_descriptor(int fd);
// Whether two identities are of one file, whatever its versions.
inline bool same_file(const FileIdentity& a, const FileIdentity& b) {
    return a.device == b.device && a.inode == b.inode;
}

// Reads the whole of a regular file into text (after what it holds), keeping
// room_after bytes of capacity after it, and notes in *identity (when given)
// the file read. False, with text left as it was, when the name is no
// regular file, cannot be opened or a read fails: a pipe or a device is
// never opened, so this never waits for a writer.
bool read_regular_file(const std::string& name, TextBuffer& text, size_t room_after,
                       FileIdentity* identity = nullptr);

// Reads a descriptor in pieces the way a line-oriented C stream does: a piece
// ends after a newline or after max characters. A newline that directly
// follows a full piece belongs to that piece, so a line of exactly max
// characters is one piece and not two.
class LineReader {
public:
    LineReader(int fd, size_t buffer_size);
    // False at end of input or on a read error; read_failed() tells which.
    bool read_piece(std::string& piece, size_t max);
    // True once a read has failed: the input ended there, short of its end.
    bool read_failed() const { return read_failed_; }
    // Appends everything not yet read to text, in large reads that look for
    // no line ends, keeping room_after bytes of capacity after it; a read
    // error ends it as read_piece would.
    void read_rest(TextBuffer& text, size_t room_after = 0);
    // The same piece without a copy where it can be: in the buffer when it
    // lies there whole, else in a copy of the reader's. Either way
    // line_slack (16) readable bytes follow it. Valid until the next call.
    bool next_piece(size_t max, const char*& data, size_t& size);
    // False when the last piece is known to hold no zero byte: it came from
    // buffer loads without one. Saves looking for one line by line.
    bool piece_may_hold_nul() const { return piece_may_hold_nul_; }
    int fd() const { return fd_; }
    size_t buffer_size() const { return capacity_; }
    // Starts over on another descriptor with the same buffer.
    void restart(int fd);

private:
    bool fill();
    int fd_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool done_ = false;
    bool read_failed_ = false;
    bool buffer_holds_nul_ = false;
    // where the newlines of the buffer are, found once a load
    std::unique_ptr<uint64_t[]> newlines_;
    size_t next_newline(size_t from, size_t limit) const;
    std::string spill_;
    std::vector<char> spill_slack_;
    bool piece_may_hold_nul_ = false;
};

}  // namespace zeb
