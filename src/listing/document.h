// The text document as it is written: where it goes, the page bookkeeping
// that every printer of it (the listing, the table of contents, the maps)
// goes through, and the state of the listing of one file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/findings.h"
#include "analysis/reader.h"
#include "platform/file_io.h"

namespace zeb {

struct Messages;
struct Model;
struct PrinterProfile;
struct Settings;

// The pages: the output stream every print step writes to (the spool while
// the files are listed, standard output after), the active printer profile,
// and where the page stands.
struct PageState {
    FdWriter* out = nullptr;
    const PrinterProfile* profile = nullptr;
    std::string page_title;
    std::string run_timestamp;
    int line_count = 0;
    int page_number = 1;     // -1: pages without numbers (the table, the maps)
    int section_number = 1;
    int page_limit = 0;
};

// The listing of one file: where it reads from, and (ListingPoint) where it
// stands, which the reader of C reads.
struct ListingState : ListingPoint {
    LineReader* in = nullptr;
    // the file about to be listed when it was read ahead: then `in` is unused
    FileReadAhead* ahead = nullptr;
    // whether brace_depth, list_in_comment and list_in_string are kept
    bool tracking = true;
    int after_function = 0;
    int line_number = 1;
    int printing_line = 0;  // the file_line whose printing has begun
    TextBuffer whole_text;  // a file read whole, kept for the next one
    std::string expanded;   // reused buffer of expand_tabs
    std::string nul_shown;  // a line with its zero bytes shown (RunRules::nul_mark)
    // "[%4d]  " of the number number_text_of, kept to count on from
    char number_text[24] = {};
    size_t number_text_size = 0;
    int number_text_of = -1;
    // The names of the line being printed that are to be marked (the
    // links of a PDF), at their columns in the line's text with its tabs
    // expanded.
    struct ColumnMark {
        size_t column;
        uint32_t length;
        SpanKind kind;
        int target;
    };
    std::vector<ColumnMark> line_marks;
};

// A stretch of the lines of file_index, `length` bytes from `from` of its
// text as prepare_listing expands it, that goes in at `at` in the spool.
struct SpooledBlock {
    uint64_t at;
    int file_index;
    uint32_t from;
    uint32_t length;
};

struct Document {
    Document(const Settings& s, Messages& m, Model& md, Findings& f);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Settings& settings;
    Messages& messages;
    Model& model;
    Findings& findings;
    // how C is read; the line-by-line reader unless the run's mode chooses another
    std::unique_ptr<CReader> reader;
    PageState page;
    ListingState listing;

    int stdout_fd = 1;
    std::unique_ptr<FdWriter> std_out;  // standard output, made on first use
    FdWriter& standard_output();
    // The spool the files are listed to, once the driver has made it: the
    // document's second stream, copied out after the front sections.
    const FdWriter* spool = nullptr;
    // What the spool leaves out (RunRules::listing_by_reference): in the
    // order of the spool, the stretches of each file's lines as read ahead
    // and prepared, and the files they come from, each with the version of
    // it that was read (its size and the times of its last changes).
    bool spool_by_reference = false;  // the run's rules and its size say so
    std::vector<SpooledBlock> spooled_blocks;
    std::vector<std::pair<int, FileIdentity>> spooled_files;
};

}  // namespace zeb
