/*
 * Gives the program an injected amount of free disk space and scripted keys, then checks when it
 * refuses or asks, and what each answer leads to. SpaceRun drives a whole run over one three-byte
 * file in a fresh temporary directory and keeps its status, while InputSpace calls the wildcard
 * and response-file readers directly and turns a RunExit into a number. In both halves a need
 * equal to the free space counts as too little. The listing tests measure against spool_size,
 * which comes to 48 bytes, the reader tests against twice the total size of the input files.
 */
#include <gtest/gtest.h>

#include <functional>

#include "input/response_file.h"
#include "input/wildcard.h"
#include "model/messages.h"
#include "run/spool.h"
#include "support/fake_platform.h"

namespace {

const char question[] =
    "Insufficient Disk Space!\n                   \nMinimum of %lu bytes needed.                   \n"
    "%lu bytes are available\n                   \nDo You wish to continue? (Y/N)";

std::string question_for(unsigned long size, unsigned long free) {
    char buf[512];
    snprintf(buf, sizeof buf, question, size, free);
    return buf;
}


// A whole run over one small file, in-process, with the given free space and keys.
struct SpaceRun {
    zebtest::InProcessRun run;
    int status = -1;
    SpaceRun(uint64_t free, std::deque<int> keys, std::vector<std::string> extra = {}) {
        run.write_file("a.c", "x;\n");
        run.platform.free = free;
        run.platform.keys = std::move(keys);
        std::vector<std::string> words = extra;
        words.push_back("a.c");
        status = run.run(words);
    }
    // Cuts off whatever the run wrote to the error stream before the question. An empty result
    // means the question was never asked; without the npos test, substr would throw in that case.
    std::string err_tail() {
        std::string e = run.err();
        size_t pos = e.find("Insufficient");
        return pos == std::string::npos ? std::string() : e.substr(pos);
    }
};

// The listing of "x;\n" with defaults: eject, heading, one line, final eject.
const size_t spool_size =
    std::string("\f\na.c\t\t\t\tThu Jan 01 00:00:00 1970\tPage: 1\n\n\nx;\n\f").size();

TEST(SpoolSpace, EnoughRoomAsksNothing) {
    SpaceRun r(spool_size + 1, {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err_tail(), "");
    EXPECT_NE(r.run.out().find("x;\n"), std::string::npos);
    // The spool is a real file in the current directory, so finding a.c alone shows that the run
    // left nothing behind.
    EXPECT_EQ(r.run.files_in_dir(), std::vector<std::string>{"a.c"});
}

TEST(SpoolSpace, EqualCountsAsTooLittleAndYGoesOn) {
    for (int key : {'Y', 'y'}) {
        SpaceRun r(spool_size, {key});
        EXPECT_EQ(r.status, 0);
        // Only the question and the two newlines after the answer are compared, so text that the
        // continuing run writes later does not matter here.
        EXPECT_EQ(r.err_tail().substr(0, question_for(spool_size, spool_size).size() + 2),
                  question_for(spool_size, spool_size) + "\n\n");
        EXPECT_NE(r.run.out().find("x;\n"), std::string::npos);
        EXPECT_EQ(r.run.files_in_dir(), std::vector<std::string>{"a.c"});
    }
}

TEST(SpoolSpace, NEndsWithStatusZeroAndNothingOnStandardOutput) {
    for (int key : {'N', 'n'}) {
        // The keys x and ? come first and must be passed over without the question being repeated,
        // as the exact comparison below shows.
        SpaceRun r(10, {'x', '?', key});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err_tail(), question_for(spool_size, 10));
        EXPECT_EQ(r.run.out(), "");
        EXPECT_EQ(r.run.files_in_dir(), std::vector<std::string>{"a.c"});
    }
}

TEST(SpoolSpace, OtherKeysAreIgnoredUntilYOrN) {
    SpaceRun r(0, {'q', '1', ' ', 'y'});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.run.out().find("x;\n"), std::string::npos);
}

TEST(SpoolSpace, NoKeyAtAllIsAFailure) {
    // With no keys queued read_key returns -1, which ends the run with status 1 and a single
    // newline after the question.
    SpaceRun r(0, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err_tail(), question_for(spool_size, 0) + "\n");
    EXPECT_EQ(r.run.out(), "");
    EXPECT_EQ(r.run.files_in_dir(), std::vector<std::string>{"a.c"});
}

TEST(SpoolSpace, AskedWithTocOnlyToo) {
    // The size asked for is still that of the full listing, although only the table is wanted.
    SpaceRun r(5, {'n'}, {"-t"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err_tail(), question_for(spool_size, 5));
}

class InputSpace : public ::testing::Test {
protected:
    zebtest::InProcessRun run;
    int status_of(const std::function<void()>& f) {
        try {
            f();
        } catch (const zeb::RunExit& e) {
            return e.status;
        }
        // No exit status is negative here, so -1 can stand for a normal return.
        return -1;
    }
};

TEST_F(InputSpace, WildcardNeedsTwiceTheSizeAndEqualIsTooLittle) {
    run.write_file("a.c", std::string(300, 'a'));
    run.write_file("b.c", std::string(200, 'b'));
    // The two files hold 300 + 200 = 500 bytes, doubled to 1000: 1001 free bytes pass and 1000 do
    // not.
    run.platform.free = 1001;
    EXPECT_EQ(status_of([&] { zeb::read_wildcard_files(zebtest::gathering(run.ctx), "-a*.c"); }), -1);
    run.platform.free = 1000;
    EXPECT_EQ(status_of([&] { zeb::read_wildcard_files(zebtest::gathering(run.ctx), "-a*.c"); }), 1);
    EXPECT_EQ(run.err(),
              "Insufficient Disk Space!\nMinimum of 1000 bytes needed.\n\nYou Have 1000 bytes free\n");
}

TEST_F(InputSpace, ResponseFileMessageHasItsRunOfBlanks) {
    run.write_file("a.c", std::string(300, 'a'));
    run.write_file("b.c", std::string(200, 'b'));
    // The missing file and the list itself add nothing to the sum, so the minimum stays at 1000.
    run.write_file("list", "a.c\nb.c\nmissing.c\n");
    run.platform.free = 1000;
    EXPECT_EQ(status_of([&] { zeb::read_response_file(zebtest::gathering(run.ctx), "-@list"); }), 1);
    EXPECT_EQ(run.err(),
              "Insufficient Disk Space!\nMinimum of 1000 bytes needed.                      \n"
              "You Have 1000 bytes free\n");
}

TEST_F(InputSpace, EmptyResponseFileFailsOnAFullDrive) {
    // An empty list needs 0 bytes, and 0 free bytes equal that need, so it fails; one free byte is
    // enough.
    run.write_file("list", "");
    run.platform.free = 0;
    EXPECT_EQ(status_of([&] { zeb::read_response_file(zebtest::gathering(run.ctx), "-@list"); }), 1);
    run.platform.free = 1;
    EXPECT_EQ(status_of([&] { zeb::read_response_file(zebtest::gathering(run.ctx), "-@list"); }), -1);
}

TEST_F(InputSpace, SizesBeyondFourGigabytesDoNotWrap) {
    run.platform.free = (5ull << 30);  // 5 GiB free
    // 3 GiB of input would need 6 GiB; in 32 bits it would wrap and pass.
    struct BigPlatform : zebtest::FakePlatform {
        std::vector<zeb::FoundFile> find_files(const std::string&) override {
            return {{"big.c", 3ull << 30}};
        }
    } big;
    big.free = 5ull << 30;
    zeb::RunContext ctx(big);
    ctx.messages.fd = -1;
    EXPECT_EQ(status_of([&] { zeb::read_wildcard_files(zebtest::gathering(ctx), "-a*"); }), 1);
}

}  // namespace
