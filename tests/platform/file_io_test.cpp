#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include "platform/file_io.h"
#include "platform/find_any.h"
#include "platform/posix_platform.h"
#include "support/fake_platform.h"
#include "support/run_binary.h"

namespace {

// The read end of a pipe that holds data, its write end closed.
int pipe_holding(const std::string& data) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fds[1]);
    return fds[0];
}

// size bytes made by pick from a repeatable run of random numbers.
template <class Pick>
std::string random_bytes(size_t size, unsigned seed, Pick pick) {
    std::string data;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        data += pick(seed >> 16);
    }
    return data;
}

// Pieces of a reader over the given bytes, read with a small buffer so that
// pieces cross buffer refills.
std::vector<std::string> pieces(const std::string& data, size_t max, size_t buffer = 7) {
    int fd = pipe_holding(data);
    zeb::LineReader reader(fd, buffer);
    std::vector<std::string> result;
    std::string piece;
    while (reader.read_piece(piece, max)) result.push_back(piece);
    close(fd);
    return result;
}

TEST(LineReader, SplitsAtNewlinesAndAtTheLimit) {
    using V = std::vector<std::string>;
    EXPECT_EQ(pieces("", 5), V{});
    EXPECT_EQ(pieces("ab\ncd\n", 5), (V{"ab\n", "cd\n"}));
    EXPECT_EQ(pieces("ab\ncd", 5), (V{"ab\n", "cd"}));
    EXPECT_EQ(pieces("abcdefgh\n", 5), (V{"abcde", "fgh\n"}));
    // a newline right after a full piece belongs to it: no empty piece follows
    EXPECT_EQ(pieces("abcde\nxy\n", 5), (V{"abcde\n", "xy\n"}));
    EXPECT_EQ(pieces("abcdeabcde\n", 5), (V{"abcde", "abcde\n"}));
    EXPECT_EQ(pieces("\n\n", 5), (V{"\n", "\n"}));
    EXPECT_EQ(pieces(std::string("a\0b\n", 4), 5), (V{std::string("a\0b\n", 4)}));
}

TEST(LineReader, TellsAReadErrorFromTheEnd) {
    int fd = pipe_holding("ab\ncd");
    zeb::LineReader at_end(fd, 64);
    std::string piece;
    EXPECT_TRUE(at_end.read_piece(piece, 10));
    EXPECT_TRUE(at_end.read_piece(piece, 10));
    EXPECT_FALSE(at_end.read_piece(piece, 10));
    EXPECT_FALSE(at_end.read_failed());
    close(fd);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    zeb::LineReader failing(fds[1], 64);  // reading the write end fails
    EXPECT_FALSE(failing.read_piece(piece, 10));
    EXPECT_TRUE(failing.read_failed());
    failing.restart(fds[0]);  // a fresh descriptor starts clean
    EXPECT_FALSE(failing.read_failed());
    close(fds[1]);
    EXPECT_FALSE(failing.read_piece(piece, 10));
    EXPECT_FALSE(failing.read_failed());
    close(fds[0]);
}

// The rest of the input in one piece: after pieces already read, from a pipe
// in small buffer loads and from a regular file, and with a failed read.
TEST(LineReader, ReadsTheRestWhole) {
    const std::string data = random_bytes(200000, 7, [](unsigned r) { return static_cast<char>(r); });
    {
        int fd = pipe_holding(data.substr(0, 60000));  // a pipe holds 64 KiB
        zeb::LineReader reader(fd, 7);
        std::string piece;
        zeb::TextBuffer rest;
        ASSERT_TRUE(reader.read_piece(piece, 3));
        reader.read_rest(rest);
        EXPECT_EQ(piece + std::string(rest.data(), rest.size()), data.substr(0, 60000));
        EXPECT_FALSE(reader.read_failed());
        EXPECT_FALSE(reader.read_piece(piece, 3));
        close(fd);
    }
    {
        char name[] = "/tmp/zeb-read-rest-XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        unlink(name);
        ASSERT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
        zeb::LineReader reader(fd, 4096);
        zeb::TextBuffer rest;
        reader.read_rest(rest, 16);
        EXPECT_EQ(std::string(rest.data(), rest.size()), data);
        EXPECT_FALSE(reader.read_failed());
        close(fd);
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    zeb::LineReader failing(fds[1], 64);  // reading the write end fails
    zeb::TextBuffer rest;
    std::memcpy(rest.room(4), "kept", 4);
    rest.grow_by(4);
    failing.read_rest(rest);
    EXPECT_EQ(std::string(rest.data(), rest.size()), "kept");
    EXPECT_TRUE(failing.read_failed());
    close(fds[0]);
    close(fds[1]);
}

TEST(LineReader, LongLinesWithALargeBuffer) {
    std::string line(300, 'x');
    auto got = pieces(line + "\n", 255, 32767);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::string(255, 'x'));
    EXPECT_EQ(got[1], std::string(45, 'x') + "\n");
}

// Every piece that holds a zero byte must say it may: the listing only looks
// for one when it does. Pieces cross buffer loads with and without one.
TEST(LineReader, APieceWithAZeroByteIsFlagged) {
    const std::string data = random_bytes(4000, 7, [](unsigned r) {
        r %= 40;
        return r == 0 ? '\0' : r < 4 ? '\n' : static_cast<char>('a' + r % 26);
    });
    for (size_t buffer : {1u, 3u, 7u, 64u, 5000u}) {
        int fd = pipe_holding(data);
        zeb::LineReader reader(fd, buffer);
        std::string piece, joined;
        int flagged = 0, clean = 0;
        while (reader.read_piece(piece, 9)) {
            joined += piece;
            if (piece.find('\0') != std::string::npos) {
                EXPECT_TRUE(reader.piece_may_hold_nul()) << "buffer " << buffer;
                ++flagged;
            } else if (!reader.piece_may_hold_nul()) {
                ++clean;
            }
        }
        close(fd);
        EXPECT_EQ(joined, data);
        EXPECT_GT(flagged, 0);
        if (buffer < 64) {
            EXPECT_GT(clean, 0) << "buffer " << buffer;  // loads without a zero byte
        }
    }
}

// next_piece gives read_piece's pieces, whether they lie in the buffer or
// not, each with its slack after it.
TEST(LineReader, PiecesInPlaceAreTheCopiedPieces) {
    std::string data = random_bytes(6000, 11, [](unsigned r) {
        r %= 23;
        return r == 0 ? '\n' : r == 1 ? '\0' : static_cast<char>('a' + r);
    });
    data += std::string(40, 'z') + "\n" + std::string(9, 'y') + "\n" + std::string(12, 'w');
    for (size_t buffer : {1u, 5u, 9u, 10u, 11u, 64u, 10000u}) {
        for (size_t max : {1u, 9u, 10u, 255u}) {
            int a = pipe_holding(data), b = pipe_holding(data);
            zeb::LineReader copied(a, buffer), in_place(b, buffer);
            std::string expected;
            const char* text;
            size_t size;
            int count = 0;
            while (copied.read_piece(expected, max)) {
                ASSERT_TRUE(in_place.next_piece(max, text, size)) << buffer << " " << max;
                ASSERT_EQ(std::string(text, size), expected) << buffer << " " << max << " #" << count;
                // the slack after every piece can be read (the sanitizer watches)
                volatile char last = text[size + zeb::line_slack - 1];
                (void)last;
                ++count;
            }
            EXPECT_FALSE(in_place.next_piece(max, text, size));
            EXPECT_GT(count, 0);
            close(a);
            close(b);
        }
    }
}

namespace {

struct TempFile {
    char name[32] = "/tmp/zebtest-copy-XXXXXX";
    int fd = mkstemp(name);
    ~TempFile() {
        close(fd);
        unlink(name);
    }
    std::string text() const {
        std::string out;
        char buf[4096];
        ssize_t n;
        for (off_t at = 0; (n = pread(fd, buf, sizeof buf, at)) > 0; at += n) out.append(buf, n);
        return out;
    }
};

std::string sample_bytes(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
    return s;
}

}  // namespace

// The copy goes on from the source's current offset, whatever the two ends
// are: the kernel copies files, and the loop takes over where it cannot.
TEST(CopyAll, CopiesTheRestOfTheSourceToAnyKindOfDestination) {
    const std::string data = sample_bytes(300 * 1024 + 17);
    TempFile source;
    ASSERT_EQ(write(source.fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));

    for (bool append : {false, true}) {
        TempFile dest;
        if (append) {
            close(dest.fd);
            dest.fd = open(dest.name, O_WRONLY | O_APPEND);  // no kernel copy to these
        }
        ASSERT_EQ(lseek(source.fd, 1000, SEEK_SET), 1000);
        EXPECT_EQ(zeb::copy_all(source.fd, dest.fd), zeb::CopyResult::done);
        int rd = open(dest.name, O_RDONLY);
        std::swap(rd, dest.fd);
        EXPECT_EQ(dest.text(), data.substr(1000)) << (append ? "append" : "plain");
        std::swap(rd, dest.fd);
        close(rd);
    }

    // from a pipe into a file
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], data.data(), 4096), 4096);
    close(fds[1]);
    TempFile dest;
    EXPECT_EQ(zeb::copy_all(fds[0], dest.fd), zeb::CopyResult::done);
    close(fds[0]);
    EXPECT_EQ(dest.text(), data.substr(0, 4096));
}

TEST(CopyAll, TellsAFailedWriteFromAFailedRead) {
    TempFile source;
    ASSERT_EQ(write(source.fd, "abc", 3), 3);
    ASSERT_EQ(lseek(source.fd, 0, SEEK_SET), 0);
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(zeb::copy_all(source.fd, full), zeb::CopyResult::write_failed);
    close(full);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);  // nobody reads: the write fails (SIGPIPE is ignored here)
    auto old = signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(lseek(source.fd, 0, SEEK_SET), 0);
    EXPECT_EQ(zeb::copy_all(source.fd, fds[1]), zeb::CopyResult::write_failed);
    signal(SIGPIPE, old);
    close(fds[1]);

    // a source that cannot be read stops the copy, and says so
    TempFile dest;
    int write_only = open(dest.name, O_WRONLY);
    EXPECT_EQ(zeb::copy_all(write_only, dest.fd), zeb::CopyResult::read_failed);
    close(write_only);
    EXPECT_EQ(dest.text(), "");
}

TEST(FdWriter, WritesThroughSmallAndLargeBuffers) {
    char name[] = "/tmp/zebtest-writer-XXXXXX";
    int fd = mkstemp(name);
    unlink(name);
    {
        zeb::FdWriter w(fd, zeb::Sink::spool, zeb::OnError::fail_now, 4);
        w.write("ab");
        w.put('c');
        w.write("defghij");
        w.repeat('.', 3);
        w.write_int(-120);
        w.write_int(0);
        w.flush();
    }
    EXPECT_EQ(zebtest::read_fd_contents(fd), "abcdefghij...-1200");
    close(fd);
}

TEST(FdWriter, ThePositionCountsWrittenAndBufferedBytes) {
    char name[] = "/tmp/zebtest-writer-XXXXXX";
    int fd = mkstemp(name);
    unlink(name);
    zeb::FdWriter w(fd, zeb::Sink::spool, zeb::OnError::fail_now, 4);
    EXPECT_EQ(w.position(), 0u);
    w.write("ab");  // buffered
    EXPECT_EQ(w.position(), 2u);
    w.write("cdefghij");  // past the buffer: written through
    EXPECT_EQ(w.position(), 10u);
    w.put('k');
    w.repeat('.', 5);
    w.write_int(-12);
    EXPECT_EQ(w.position(), 19u);
    w.flush();
    EXPECT_EQ(w.position(), 19u);
    EXPECT_EQ(lseek(fd, 0, SEEK_END), 19);
    close(fd);
}

TEST(FdWriter, AFailedWriteThrowsForItsSink) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    signal(SIGPIPE, SIG_IGN);
    zeb::FdWriter w(fds[1], zeb::Sink::spool, zeb::OnError::fail_now, 4);
    try {
        w.write("more than four bytes");
        FAIL() << "no failure";
    } catch (const zeb::WriteFailure& f) {
        EXPECT_EQ(f.sink, zeb::Sink::spool);
    }
    EXPECT_TRUE(w.failed());
    close(fds[1]);
}

TEST(FdWriter, AStreamKeepsItsErrorStateForTheOwner) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    signal(SIGPIPE, SIG_IGN);
    zeb::FdWriter w(fds[1], zeb::Sink::standard_output, zeb::OnError::keep_state, 4);
    EXPECT_NO_THROW(w.write("more than four bytes"));
    EXPECT_TRUE(w.failed());
    EXPECT_NO_THROW(w.write("ab"));
    EXPECT_NO_THROW(w.flush());
    EXPECT_TRUE(w.failed());
    close(fds[1]);
}

// In the background: the same bytes in the same order, through handed-over
// buffers, writes past the buffer and the rest at close.
TEST(FdWriter, InTheBackgroundTheBytesArriveInOrder) {
    char name[] = "/tmp/zebtest-writer-XXXXXX";
    int fd = mkstemp(name);
    unlink(name);
    std::string want;
    {
        zeb::FdWriter w(fd, zeb::Sink::spool, zeb::OnError::fail_now, 64);
        ASSERT_TRUE(w.write_in_background(64));
        for (int i = 0; i < 5000; ++i) {
            std::string piece = std::to_string(i) + (i % 97 == 0 ? std::string(150, 'L') : ",");
            w.write(piece);
            want += piece;
            if (i % 7 == 0) {
                w.put('\n');
                want += '\n';
            }
        }
        EXPECT_EQ(w.position(), want.size());
        w.flush();
        w.stop_background();  // waits for the buffer handed over
        w.write("tail");      // and writes as before after it
        w.flush();
        want += "tail";
    }
    std::string got = zebtest::read_fd_contents(fd);
    EXPECT_TRUE(got == want) << got.size() << " bytes, not " << want.size();
    close(fd);
}

// The entries of a directory of /proc, without "." and "..".
int entries_of(const char* dir) {
    int n = 0;
    if (DIR* d = opendir(dir)) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

size_t threads_of_this_process() { return static_cast<size_t>(entries_of("/proc/self/task")); }

// Written in blocks, every write but the last is of whole blocks, at
// multiples of the block size: the file's size is one after every step, with
// and without a thread writing in the background, and the bytes are the same
// as written, through writes, puts, repeats and reservations that cross the
// ends of the blocks.
TEST(FdWriter, InBlocksEveryWriteButTheLastEndsOnABlock) {
    // in place, in the background, and in place up to a position and in
    // the background after it
    const uint64_t from = 100000;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode == 0 ? "in place" : mode == 1 ? "in the background" : "background later");
        const bool background = mode != 0;
        const size_t threads_before = threads_of_this_process();  // (a sanitizer may have one)
        char name[] = "/tmp/zebtest-writer-XXXXXX";
        int fd = mkstemp(name);
        unlink(name);
        const size_t block = 256;
        std::string want;
        size_t written_blocks = 0;
        {
            zeb::FdWriter w(fd, zeb::Sink::spool, zeb::OnError::fail_now, 100);
            if (background) {
                ASSERT_TRUE(w.write_in_background(8 * 1024, mode == 2 ? from : 0));
            }
            w.write_in_blocks(block);
            for (int i = 0; i < 4000; ++i) {
                const std::string piece = std::to_string(i);
                switch (i % 4) {
                case 0: w.write(piece); break;
                case 1: w.put(piece[0]); break;
                case 2: w.repeat('.', i % 300); break;
                default: {
                    char* d = w.reserve(700);  // a listing line, tabs expanded
                    std::memset(d, 'x', 700);
                    std::memcpy(d, piece.data(), piece.size());
                    w.commit(i % 700);
                }
                }
                switch (i % 4) {
                case 0: want += piece; break;
                case 1: want += piece[0]; break;
                case 2: want += std::string(static_cast<size_t>(i % 300), '.'); break;
                default: {
                    std::string line(700, 'x');
                    line.replace(0, piece.size(), piece);
                    want += line.substr(0, static_cast<size_t>(i % 700));
                }
                }
                if (!background || (mode == 2 && want.size() < from)) {
                    const off_t size = lseek(fd, 0, SEEK_END);
                    ASSERT_EQ(size % static_cast<off_t>(block), 0) << "after step " << i;
                    written_blocks = static_cast<size_t>(size) / block;
                }
                ASSERT_EQ(w.position(), want.size());
            }
            if (mode == 2) {
                EXPECT_EQ(threads_of_this_process(), threads_before + 1)
                    << "the writer's thread started on the way";
            }
            w.flush();
            w.stop_background();  // (the descriptor stays open, to be read)
        }
        if (!background) {
            EXPECT_GT(written_blocks, 100u) << "the blocks were written as they filled";
        }
        if (mode == 2) {
            EXPECT_GT(written_blocks, from / block / 2) << "written in place before the thread";
        }
        std::string got = zebtest::read_fd_contents(fd);
        EXPECT_TRUE(got == want) << got.size() << " bytes, not " << want.size();
        close(fd);
    }
}

// A write that fails on the writer's thread is thrown by a later flush or by
// the close, for its sink; a stream keeps it as its state.
TEST(FdWriter, InTheBackgroundAFailedWriteIsThrownLater) {
    signal(SIGPIPE, SIG_IGN);
    for (zeb::OnError on_error : {zeb::OnError::fail_now, zeb::OnError::keep_state}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        close(fds[0]);
        bool thrown = false;
        {
            zeb::FdWriter w(fds[1], zeb::Sink::spool, on_error, 8);
            ASSERT_TRUE(w.write_in_background(8));
            try {
                for (int i = 0; i < 100; ++i) w.write("0123456789");
                w.close();
            } catch (const zeb::WriteFailure& f) {
                EXPECT_EQ(f.sink, zeb::Sink::spool);
                thrown = true;
            }
            EXPECT_TRUE(w.failed());
        }
        EXPECT_EQ(thrown, on_error == zeb::OnError::fail_now);
        close(fds[1]);
    }
}

TEST(OpenForReading, RefusesDirectoriesAndMissingFiles) {
    EXPECT_EQ(zeb::open_for_reading("/"), -1);
    EXPECT_EQ(zeb::open_for_reading("/nonexistent/zeb"), -1);
    int fd = zeb::open_for_reading("/dev/null");
    EXPECT_GE(fd, 0);
    zeb::close_fd(fd);
}

TEST(Timestamp, PinnedEpochIsUtcInTheFixedForm) {
    EXPECT_EQ(zeb::format_timestamp("0", 0), "Thu Jan 01 00:00:00 1970");
    EXPECT_EQ(zeb::format_timestamp("1700000000", 0), "Tue Nov 14 22:13:20 2023");
    EXPECT_EQ(zeb::format_timestamp("951782400", 0), "Tue Feb 29 00:00:00 2000");
    EXPECT_EQ(zeb::format_timestamp("1000000000", 0), "Sun Sep 09 01:46:40 2001");
}

TEST(Timestamp, UnusableEpochFallsBackToNow) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(zeb::format_timestamp("12abc", 86400 * 3), "Sun Jan 04 00:00:00 1970");
    EXPECT_EQ(zeb::format_timestamp("", 0), "Thu Jan 01 00:00:00 1970");
    EXPECT_EQ(zeb::format_timestamp(nullptr, 60), "Thu Jan 01 00:01:00 1970");
}

// A whole file is read with its descriptor closed after; anything but a
// regular file is left alone, and a FIFO is never opened: a writer waiting
// for a reader keeps waiting.
TEST(ReadRegularFile, ReadsAWholeFileAndNeverOpensAFifo) {
    zebtest::TempDir t;
    t.write("a.c", "int f(void)\n{\n}\n");
    zeb::TextBuffer text;
    ASSERT_TRUE(zeb::read_regular_file(t.file("a.c"), text, zeb::line_slack));
    EXPECT_EQ(std::string(text.data(), text.size()), "int f(void)\n{\n}\n");
    EXPECT_FALSE(zeb::read_regular_file(t.path(), text, 0)) << "a directory";
    EXPECT_FALSE(zeb::read_regular_file(t.file("missing.c"), text, 0));

    ASSERT_EQ(::mkfifo(t.file("fifo.c").c_str(), 0644), 0);
    std::atomic<bool> writer_in{false};
    std::thread writer([&] {
        int fd = ::open(t.file("fifo.c").c_str(), O_WRONLY);  // waits for a reader
        writer_in = true;
        ::close(fd);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer waits by now
    const size_t before = text.size();
    EXPECT_FALSE(zeb::read_regular_file(t.file("fifo.c"), text, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(writer_in) << "the FIFO was opened";
    EXPECT_EQ(text.size(), before);
    int reader = ::open(t.file("fifo.c").c_str(), O_RDONLY | O_NONBLOCK);  // lets the writer go
    writer.join();
    ::close(reader);
}

// A file too large for the memory left: the read fails with std::bad_alloc
// and gives its descriptor back all the same. In a child process, whose
// address space is limited to a little more than it has.
TEST(ReadRegularFile, OutOfMemoryTheDescriptorIsClosed) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need far more address space than the limit leaves";
#else
    zebtest::TempDir t;
    const std::string big = t.file("big.c");
    {
        int fd = ::open(big.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);  // 1 GiB, with no block on the disk
        ::close(fd);
    }
    auto open_descriptors = [] { return entries_of("/proc/self/fd"); };
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        if (pages == 0) ::_exit(3);
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                             (rlim_t{256} << 20);
        const struct rlimit as{limit, limit};
        if (::setrlimit(RLIMIT_AS, &as) != 0) ::_exit(3);
        const int before = open_descriptors();
        bool out_of_memory = false;
        try {
            zeb::TextBuffer text;
            zeb::read_regular_file(big, text, zeb::line_slack);
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
        }
        ::_exit(!out_of_memory ? 2 : open_descriptors() == before ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "the read did not run out of memory";
    EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not limit its address space";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the descriptor was left open";
#endif
}

}  // namespace
