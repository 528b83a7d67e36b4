// The reader of C: how the listing learns of the definitions and calls in
// the lines it prints. The listing talks to one reader through this seam and
// never asks which one it is; the driver chooses it once for the run.
#pragma once

#include <cstddef>
#include <string_view>

namespace zeb {

struct RunContext;

class CReader {
public:
    virtual ~CReader() = default;
    // True when the reader must see a file's whole text before its first
    // line is listed; the listing then reads the file into memory first.
    virtual bool reads_whole_file() const = 0;
    // The whole text of the file about to be listed (only when
    // reads_whole_file()). line_slack readable bytes follow it.
    virtual void read_file(RunContext& ctx, std::string_view text) = 0;
    // At the start of each file, after its module entry is made.
    virtual void begin_file(RunContext& ctx) = 0;
    // Each line before it is printed: trimmed, at `offset` bytes into the
    // file, with line_slack readable bytes after it. The reader records the
    // definition the line begins (writing its marks into the listing) and
    // the calls it holds.
    virtual void read_line(RunContext& ctx, std::string_view line, size_t offset) = 0;
};

}  // namespace zeb
