// Arbitrary bytes as a response file (-@). The reader's file list is checked
// against the rules of the reader, worked out here independently:
//
// - the file is read in pieces that end after a newline or after 79
//   characters, whichever comes first;
// - a piece is a C string: a zero byte ends it;
// - the name is the first word of the piece: leading blanks are skipped and
//   the name ends at the next blank or at the line end (a line feed, or a
//   carriage return directly before one); a tab is part of the name;
// - a piece without a word names nothing;
// - reading stops after 400 names.
//
// One liberty of the reader is accepted: a carriage return that is not part
// of a line end may end the name as well (so a piece whose word begins with
// one names nothing). The list must then follow that rule on every line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "input/gathering.h"
#include "input/response_file.h"
#include "model/messages.h"
#include "run/run_context.h"

namespace {

constexpr size_t piece_max = 79;
constexpr size_t name_limit = 400;

std::vector<std::string> expected_names(const uint8_t* data, size_t size, bool cr_ends_name) {
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos < size && names.size() < name_limit) {
        size_t start = pos;
        while (pos < size && pos - start < piece_max) {
            if (data[pos++] == '\n') break;
        }
        std::string piece(reinterpret_cast<const char*>(data + start), pos - start);
        // A CR LF line end may be split by the piece limit: the CR ends the
        // piece and the LF comes next.
        bool line_end = (!piece.empty() && piece.back() == '\n') || (pos < size && data[pos] == '\n');
        size_t nul = piece.find('\0');
        if (nul != std::string::npos) {
            piece.resize(nul);
            line_end = false;
        }
        if (!piece.empty() && piece.back() == '\n') piece.pop_back();
        if (line_end && !piece.empty() && piece.back() == '\r') piece.pop_back();
        size_t b = piece.find_first_not_of(' ');
        if (b == std::string::npos) continue;
        size_t e = piece.find_first_of(cr_ends_name ? " \r" : " ", b);
        std::string name = piece.substr(b, e == std::string::npos ? std::string::npos : e - b);
        if (name.empty()) continue;
        names.push_back(name);
    }
    return names;
}

bool same(const std::vector<zeb::FileEntry>& got, const std::vector<std::string>& want) {
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].is_stdin || got[i].name != want[i]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zebfuzz::Workspace& w = zebfuzz::Workspace::get();
    w.write_file("resp", data, size);
    std::map<std::string, std::string> run_files;
    run_files["resp"] = std::string(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args = {"zeb", "-@resp"};

    std::vector<zeb::FileEntry> got;
    int status = 0;
    int returned = -1;
    {
        zebfuzz::QuietPlatform platform;
        zeb::RunContext ctx(platform);
        w.attach(ctx);
        // Names given before the switch are replaced by the file's.
        ctx.model.files.entries.push_back(zeb::FileEntry{false, "earlier.c"});
        try {
            returned = zeb::read_response_file(zeb::Gathering{ctx.platform, ctx.settings.rules, ctx.messages, ctx.model.files}, args[1]);
        } catch (const zeb::RunExit& e) {
            status = e.status;
        }
        got = ctx.model.files.entries;
    }
    std::string err = w.captured();
    zebfuzz::check_after_run("fuzz_response", status, args, run_files);
    if (status != 0) zebfuzz::finding("fuzz_response", "the reader ended the run: " + err, args);
    if (!err.empty()) zebfuzz::finding("fuzz_response", "the reader wrote: " + err, args);

    if (returned != static_cast<int>(got.size()))
        zebfuzz::finding("fuzz_response", "returned count " + std::to_string(returned) +
                                              " but the list holds " + std::to_string(got.size()),
                         args);
    std::vector<std::string> want = expected_names(data, size, false);
    if (same(got, want) || same(got, expected_names(data, size, true))) return 0;
    std::string what = "the list holds " + std::to_string(got.size()) + " names, the file gives " +
                       std::to_string(want.size());
    for (size_t i = 0; i < got.size() || i < want.size(); ++i) {
        std::string g = i < got.size() ? (got[i].is_stdin ? "<standard input>" : zebfuzz::printable(got[i].name)) : "-";
        std::string x = i < want.size() ? zebfuzz::printable(want[i]) : "-";
        if (g != x) {
            what += "; entry " + std::to_string(i) + " is \"" + g + "\", the file gives \"" + x + "\"";
            break;
        }
    }
    zebfuzz::finding("fuzz_response", what, args);
}
