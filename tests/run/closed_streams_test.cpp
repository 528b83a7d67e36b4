// A process started with one of its standard descriptors closed must not let
// the spool file take that descriptor's place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "support/document_text.h"
#include "support/run_binary.h"

namespace {

using namespace zebtest;

// Every descriptor but the standard ones shut, then `closed` too.
void close_all_but_standard_and(int closed) {
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    close(closed);
}

// Runs zeb a.c in dir with descriptor `closed` shut; the other two of
// standard output and standard error go to files.
RunResult run_with_closed(int closed, const std::string& dir) {
    std::string out_path = dir + "/../out.txt", err_path = dir + "/../err.txt";
    RunResult r = run_to_files(binary_path(), {"zeb", "a.c"}, {"SOURCE_DATE_EPOCH=0", "TZ=UTC"},
                               dir, out_path, err_path, close_all_but_standard_and, closed);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return r;
}

class ClosedStreams : public ::testing::Test {
protected:
    TempDir outer;
    std::string dir = outer.path() + "/run";
    void SetUp() override {
        outer.write("run/a.c", "x;\n");
    }
    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        return names;
    }
};

const std::string kListingA =
    "\f\na.c\t\t\t\t" + kTs + "\tPage: 1\n\n\nx;\n\f";
// The empty module maps add no counted lines, so the next column headings
// follow on the first map page; the first procedure map's module entry (2
// lines) then makes the page end before the second.
const std::string kModA = "\n\tModule: a.c\t\t\t\t\t\t\n\n";
const std::string kDocumentA = kTocHead + kModA + "\f" + kMimHead + kCol1 + kCol2 + kCol3 + kModA +
                               "\f" + kPcrHead + kCol4 + kModA + "\f" + kListingA;
const std::string kErrA = kBanner + "\nReading File #  1 of   1: \" a.c \"" +
                          "\n\t\t\t\t\tTable Entries:    1  Cross Refs:    0" + "\n" + kSort + kLink;

TEST_F(ClosedStreams, NoStandardOutputIsAWriteError) {
    RunResult r = run_with_closed(1, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kErrA + "zeb: write error (1)\n");
    EXPECT_EQ(left(), std::vector<std::string>{"a.c"});
}

TEST_F(ClosedStreams, NoStandardErrorLeavesTheDocumentWhole) {
    RunResult r = run_with_closed(2, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == kDocumentA) << r.out.size() << " bytes";
    EXPECT_EQ(left(), std::vector<std::string>{"a.c"});
}

TEST_F(ClosedStreams, NoStandardInputStillListsTheFiles) {
    RunResult r = run_with_closed(0, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out == kDocumentA) << r.out.size() << " bytes";
    EXPECT_EQ(r.err, kErrA);
}

}  // namespace
