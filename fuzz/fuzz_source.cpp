// Arbitrary bytes as C source through a whole run: listing, table of contents,
// linking and maps. The first three bytes choose the switches; the rest is
// the source (split in two files when byte 1 says so).
//
//   byte 0: bit 0 -n, 1 -x, 2 -o, 3 -d, 4 -c, 5 -s, bits 6-7: -t / -t- / none
//   byte 1: bits 0-2 the page width, bits 3-5 the page length (0 = default),
//           bit 6 two files (the source cut in the middle), bit 7 the first
//           file comes on standard input
//   byte 2: bit 0 -p0, bit 1 -q3, bit 2 -h with a two-line header,
//           bit 3 -h with a header without a newline, bit 4 --modern (the
//           modern reader of C and its linking)
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_support.h"
#include "run/driver.h"
#include "run/run_context.h"

namespace {

const char* const widths[8] = {nullptr, "-w0", "-w1", "-w7", "-w8", "-w9", "-w20", "-w300"};
const int width_values[8] = {132, 0, 1, 7, 8, 9, 20, 300};
const char* const lengths[8] = {nullptr, "-l0", "-l1", "-l3", "-l4", "-l7", "-l20", "-l66"};

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    zebfuzz::Workspace& w = zebfuzz::Workspace::get();
    w.fixed_files["head2"] = "Project header line one\nline two\n";
    w.fixed_files["head0"] = "no newline here";
    w.install_fixed_files();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setup();
    zebfuzz::Workspace& w = zebfuzz::Workspace::get();
    uint8_t b0 = size > 0 ? data[0] : 0;
    uint8_t b1 = size > 1 ? data[1] : 0;
    uint8_t b2 = size > 2 ? data[2] : 0;
    size_t skip = size < 3 ? size : 3;
    const uint8_t* src = data + skip;
    size_t len = size - skip;

    std::vector<std::string> args = {"zeb"};
    if (b0 & 0x01) args.push_back("-n");
    if (b0 & 0x02) args.push_back("-x");
    if (b0 & 0x04) args.push_back("-o");
    if (b0 & 0x08) args.push_back("-d");
    if (b0 & 0x10) args.push_back("-c");
    if (b0 & 0x20) args.push_back("-s");
    switch (b0 >> 6) {
    case 1: args.push_back("-t"); break;
    case 2: args.push_back("-t-"); break;
    default: break;
    }
    if (const char* s = widths[b1 & 7]) args.push_back(s);
    if (const char* s = lengths[(b1 >> 3) & 7]) args.push_back(s);
    if (b2 & 0x01) args.push_back("-p0");
    if (b2 & 0x02) args.push_back("-q3");
    if (b2 & 0x04) args.push_back("-hhead2");
    if (b2 & 0x08) args.push_back("-hhead0");
    const bool modern = (b2 & 0x10) != 0;
    if (modern) args.push_back("--modern");

    bool two_files = (b1 & 0x40) != 0;
    bool first_on_stdin = (b1 & 0x80) != 0;
    size_t cut = two_files ? len / 2 : len;
    std::map<std::string, std::string> run_files;
    run_files["a.c"] = std::string(reinterpret_cast<const char*>(src), cut);
    w.write_file("a.c", src, cut);
    args.push_back(first_on_stdin ? "-" : "a.c");
    if (two_files) {
        run_files["b.c"] = std::string(reinterpret_cast<const char*>(src + cut), len - cut);
        w.write_file("b.c", src + cut, len - cut);
        args.push_back("b.c");
    }

    int in_fd = first_on_stdin ? ::open("a.c", O_RDONLY | O_CLOEXEC) : -1;
    int status;
    {
        zebfuzz::QuietPlatform platform;
        zeb::RunContext ctx(platform);
        w.attach(ctx, in_fd);
        status = zeb::run_zeb(ctx, args);
    }
    if (in_fd >= 0) ::close(in_fd);
    std::string err = w.captured();
    zebfuzz::check_after_run("fuzz_source", status, args, run_files);

    // Each way this run can end, with the message it ends with. Nothing
    // else can fail here: the files exist, the headers exist, the output
    // goes to /dev/null and there is room for the spool file.
    auto ends_with = [&](const std::string& tail) {
        return err.size() >= tail.size() && err.compare(err.size() - tail.size(), tail.size(), tail) == 0;
    };
    int width = width_values[b1 & 7];
    if (status == 0 && modern) {
        // standard error is no terminal: no banner, no progress, no message
        if (!err.empty()) zebfuzz::finding("fuzz_source", "--modern wrote to standard error", args);
    } else if (status == 0) {
        if (!ends_with("\n\n\tLinking Cross References.....\n\n"))
            zebfuzz::finding("fuzz_source", "status 0 without the linking note at the end", args);
    } else if (status == 1) {
        if (!ends_with("zeb: too many table of contents entries\n"))
            zebfuzz::finding("fuzz_source", "status 1 without the table-overflow message", args);
    } else if (status == 255) {
        // Only a width that cannot hold a continuation piece, or the number
        // prefix, ends the run this way; 20 and more always can.
        if (width >= 20)
            zebfuzz::finding("fuzz_source", "status 255 with page width " + std::to_string(width), args);
        if (!ends_with("zeb: page width " + std::to_string(width) + " is too small to wrap a line\n"))
            zebfuzz::finding("fuzz_source", "status 255 without the page-width message", args);
    }
    w.remove_file("a.c");
    w.remove_file("b.c");
    return 0;
}
