// The reader of C: how the listing learns of the definitions and calls in
// the lines it prints. The listing talks to one reader through this seam and
// never asks which one it is; the driver chooses it once for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace zeb {

struct CallTable;
struct Findings;
struct ListingPoint;

// What a reader makes of a file's whole text on its own, apart from the run.
struct FileAnalysis {
    virtual ~FileAnalysis() = default;
};

// A file read ahead of its listing: its bytes, line_slack zero bytes after
// them, what the reader made of them apart from the run (or none), and
// which version of which file they came from.
struct FileReadAhead {
    TextBuffer text;
    std::unique_ptr<FileAnalysis> analysis;
    FileIdentity identity;  // the file as it was read
    // What the listing prepared ahead, when it did (pieces_found): the sizes
    // of the pieces it reads the text in, whether the text holds a zero
    // byte, and each piece's line as it prints when the line fits the page,
    // its tabs expanded, after its number (numbered, -n) and before a
    // newline, one after the other in `expanded`; expanded_end[k] is where
    // that of piece k ends.
    std::vector<uint16_t> pieces;
    bool pieces_found = false;
    bool may_hold_nul = true;
    TextBuffer expanded;
    std::vector<uint32_t> expanded_end;
    bool numbered = false;

    // As a new one, its buffers kept for the next file.
    void clear() {
        text.clear();
        analysis.reset();
        identity = FileIdentity{};
        pieces.clear();
        pieces_found = false;
        may_hold_nul = true;
        expanded.clear();
        expanded_end.clear();
        numbered = false;
    }
};

class CReader {
public:
    virtual ~CReader() = default;
    // True when the reader must see a file's whole text before its first
    // line is listed; the listing then reads the file into memory first.
    virtual bool reads_whole_file() const = 0;
    // The whole text of the file about to be listed (only when
    // reads_whole_file()). line_slack readable bytes follow it.
    virtual void read_file(Findings& findings, std::string_view text) = 0;
    // The analysis of a file's whole text that needs nothing of the run, so
    // that it may be made on another thread ahead of the listing; none when
    // the reader has no such analysis (analyses_apart() false). Safe to call
    // from any thread.
    virtual bool analyses_apart() const { return false; }
    virtual std::unique_ptr<FileAnalysis> analyse_apart(std::string_view) const { return nullptr; }
    // The same, given the run's table of calls: where its names are
    // numbered in no set order (NameNumbers::shared), the file's names may
    // be numbered here already, on whatever thread this runs.
    virtual std::unique_ptr<FileAnalysis> analyse_apart(std::string_view text, CallTable&) const {
        return analyse_apart(text);
    }
    // What must be done with an analysis made apart in file order, before
    // the file (of index file_index) is listed: called for the files in
    // order, from one thread at a time, never while the listing itself
    // reads a file, and perhaps while the listing lists the files before.
    // It may number the file's names in the run's table of calls, and give
    // its definitions their numbers and ids and record its calls as the
    // listing would (model.calls, the toc's counters, the function tree);
    // it touches nothing else of the findings.
    virtual void sequence_apart(Findings&, int file_index, FileAnalysis&) const { (void)file_index; }
    // The references recorded up to the end of the file being listed (the
    // calls a sequence step records may run ahead of the listing).
    virtual int reference_count(const Findings& findings) const;
    // read_file, with what analyse_apart made of that very text.
    virtual void read_analysed(Findings& findings, const ListingPoint& at, std::string_view text,
                               std::unique_ptr<FileAnalysis> analysis) {
        (void)at;
        (void)analysis;
        read_file(findings, text);
    }
    // Where in the file the next line starts that the reader must see: the
    // pieces that end before it may be listed without read_line, and then
    // read_lines_before is told where they end. 0 (every line) unless the
    // reader knows already what its lines hold.
    virtual size_t next_line_wanted() const { return 0; }
    // The lines before `end` were listed without read_line, the listing now
    // at `at`: what they hold is taken as read_line would have taken it.
    virtual void read_lines_before(Findings&, const ListingPoint& at, size_t end) {
        (void)at;
        (void)end;
    }
    // Whether the reader looks at the listing's own tracking of braces,
    // comments and strings (ListingPoint); the listing skips that tracking
    // when neither the reader nor its own switches need it.
    virtual bool reads_listing_tracking() const { return true; }
    // At the start of each file, after its module entry is made.
    virtual void begin_file(Findings& findings) = 0;
    // Each line before it is printed: trimmed, at `offset` bytes into the
    // file, with line_slack readable bytes after it, listed at `at` on page
    // page_number. The reader records the definitions the line begins and
    // the calls it holds. True when the line begins a definition: the
    // listing then gives it a header line's marks (-n, -d).
    virtual bool read_line(Findings& findings, const ListingPoint& at, int page_number,
                           std::string_view line, size_t offset) = 0;
};

}  // namespace zeb
