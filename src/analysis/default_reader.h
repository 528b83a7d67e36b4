// The reader of C that looks at one line at a time: a definition's header is
// a line of its own at brace depth 0, a call the word before a '('.
#pragma once

#include "analysis/reader.h"

namespace zeb {

class LineReaderOfC : public CReader {
public:
    bool reads_whole_file() const override { return false; }
    void read_file(RunContext&, std::string_view) override {}
    void begin_file(RunContext& ctx) override;
    void read_line(RunContext& ctx, std::string_view line, size_t offset) override;
};

}  // namespace zeb
