#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/file_io.h"
#include "platform/posix_platform.h"
#include "support/fake_platform.h"

namespace {

// Pieces of a reader over the given bytes, read with a small buffer so that
// pieces cross buffer refills.
std::vector<std::string> pieces(const std::string& data, size_t max, size_t buffer = 7) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(fds[1]);
    zeb::LineReader reader(fds[0], buffer);
    std::vector<std::string> result;
    std::string piece;
    while (reader.read_piece(piece, max)) result.push_back(piece);
    close(fds[0]);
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

TEST(LineReader, LongLinesWithALargeBuffer) {
    std::string line(300, 'x');
    auto got = pieces(line + "\n", 255, 32767);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::string(255, 'x'));
    EXPECT_EQ(got[1], std::string(45, 'x') + "\n");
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

}  // namespace
