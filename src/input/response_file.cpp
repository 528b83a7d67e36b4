#include "input/response_file.h"

#include "platform/file_io.h"
#include "run/exit.h"
#include "run/run_context.h"
#include "run/spool.h"

namespace zeb {

constexpr size_t response_piece = 79;

std::string first_word(const std::string& piece) {
    size_t start = 0;
    while (start < piece.size() && piece[start] == ' ') ++start;
    size_t end = start;
    while (end < piece.size() && piece[end] != ' ' && piece[end] != '\n' && piece[end] != '\0')
        ++end;
    // The line end is LF or CR LF: a carriage return elsewhere is part of the name.
    if (end < piece.size() && piece[end] == '\n' && end > start && piece[end - 1] == '\r') --end;
    return piece.substr(start, end - start);
}

int read_response_file(RunContext& ctx, const std::string& word) {
    std::string name = word.size() > 2 ? word.substr(2) : std::string();
    InputFile file(name);
    if (!file.is_open()) {
        report(ctx, "Can't Open Response File " + name + "\n");
        end_run(1);
    }
    std::vector<FileEntry>& entries = ctx.files.entries;
    entries.clear();
    uint64_t total = 0;
    LineReader reader(file.fd(), 4096);
    std::string piece;
    while (entries.size() < static_cast<size_t>(max_files) &&
           reader.read_piece(piece, response_piece)) {
        std::string file = first_word(piece);
        if (file.empty()) continue;  // a line without a word names nothing
        if (auto size = ctx.platform.regular_file_size(file)) total += *size;
        entries.push_back(FileEntry{false, std::move(file)});
    }
    check_input_space(ctx, total, response_space_message);
    return ctx.files.file_count();
}

}  // namespace zeb
