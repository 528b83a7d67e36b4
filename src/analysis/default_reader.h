// The reader of C that looks at one line at a time: a definition's header is
// a line of its own at brace depth 0, a call the word before a '('.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "analysis/reader.h"

namespace zeb {

class LineReaderOfC : public CReader {
public:
    bool reads_whole_file() const override { return false; }
    void read_file(Findings&, std::string_view) override {}
    bool analyses_apart() const override { return true; }
    std::unique_ptr<FileAnalysis> analyse_apart(std::string_view text) const override;
    void sequence_apart(Findings& findings, int file_index, FileAnalysis& analysis) const override;
    void read_analysed(Findings& findings, const ListingPoint& at, std::string_view text,
                       std::unique_ptr<FileAnalysis> analysis) override;
    // With the lines looked at already, the reader needs no tracking.
    bool reads_listing_tracking() const override { return found_ == nullptr; }
    // (a line with calls only need not be seen: each call knows its line)
    size_t next_line_wanted() const override { return found_ != nullptr ? next_header_at_ : 0; }
    void read_lines_before(Findings& findings, const ListingPoint& at, size_t end) override;
    void begin_file(Findings& findings) override;
    bool read_line(Findings& findings, const ListingPoint& at, int page_number,
                   std::string_view line, size_t offset) override;

private:
    bool enter_found(Findings& findings, const ListingPoint& at, int page_number);
    void enter_calls_before(Findings& findings, const ListingPoint& at, size_t end);
    void find_next();

    // What was found in the file's lines apart from the run, when they
    // were: the same walk over the same lines, with the braces, comments
    // and strings tracked as the listing tracks them. The lines then only
    // enter what was found in them.
    std::unique_ptr<FileAnalysis> analysis_;
    const struct LinesFound* found_ = nullptr;
    const int* numbers_ = nullptr;  // of found_->names in the run
    size_t next_header_ = 0;
    size_t next_call_ = 0;
    size_t next_offset_ = 0;     // the piece the next of either is on
    size_t next_header_at_ = 0;  // the piece the next header is on
};

}  // namespace zeb
