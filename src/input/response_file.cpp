#include "input/response_file.h"

#include "input/directory.h"
#include "input/gathering.h"
#include "model/files.h"
#include "model/messages.h"
#include "model/settings.h"
#include "platform/file_io.h"
#include "platform/platform.h"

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

namespace {

// A whole line as one name: the line end and the trailing blanks and
// carriage returns are not part of it.
std::string whole_line_name(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The next line, however long; false at the end of the file.
bool read_whole_line(LineReader& reader, std::string& line) {
    std::string piece;
    line.clear();
    while (reader.read_piece(piece, 64 * 1024)) {
        line += piece;
        if (line.back() == '\n') break;
    }
    return !line.empty();
}

// The next name of the file as the rules read it: the first word of each
// piece of at most 79 characters, or each whole line. Empty: none on the line.
bool read_name(const RunRules& rules, LineReader& reader, std::string& name) {
    std::string piece;
    if (rules.response_whole_lines) {
        if (!read_whole_line(reader, piece)) return false;
        name = whole_line_name(std::move(piece));
        return true;
    }
    if (!reader.read_piece(piece, response_piece)) return false;
    name = first_word(piece);
    return true;
}

}  // namespace

int read_response_file(const Gathering& g, const std::string& word) {
    std::string name = word.size() > 2 ? word.substr(2) : std::string();
    InputFile file(name);
    if (!file.is_open()) {
        report(g.messages, "Can't Open Response File " + name + "\n");
        end_run(1);
    }
    g.files.also_read.push_back(name);
    std::vector<FileEntry>& entries = g.files.entries;
    entries.clear();
    g.files.first_named.clear();
    uint64_t total = 0;
    LineReader reader(file.fd(), 4096);
    std::string named;
    const size_t limit = g.rules.file_limit;
    while (entries.size() < limit && read_name(g.rules, reader, named)) {
        if (named.empty()) continue;  // a line without a word names nothing
        if (entries.empty()) g.files.first_named = named;
        if (g.rules.directories_expand && g.platform.is_directory(named)) {
            for (FoundFile& f : sources_under(g, named)) {
                if (entries.size() >= limit) break;
                total += f.size;
                entries.push_back(FileEntry{false, std::move(f.name)});
            }
            continue;
        }
        if (auto size = g.platform.regular_file_size(named)) total += *size;
        entries.push_back(FileEntry{false, std::move(named)});
    }
    check_input_space(g, total, response_space_message);
    return g.files.file_count();
}

}  // namespace zeb
