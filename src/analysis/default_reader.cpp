#include "analysis/default_reader.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "analysis/call_scanner.h"
#include "analysis/detector.h"
#include "analysis/file_names.h"
#include "analysis/line_text.h"
#include "analysis/findings.h"
#include "analysis/toc.h"

namespace zeb {

struct LinesFound {
    struct Header {
        size_t offset;          // of the line's piece in the file
        std::string_view text;  // the collected header, a part of the line
    };
    struct Call {
        size_t offset;  // of the line's piece
        int line;       // the physical line that holds it
        uint32_t name;  // in names
    };
    std::vector<Header> headers;
    std::vector<Call> calls;
    FileNames names;
};

namespace {

struct FoundApart : FileAnalysis {
    LinesFound found;
    std::deque<std::string> kept;  // names gathered around a constant
    std::vector<int> numbers;      // of found.names, once sequenced
};

// What the lines of text hold (line_slack readable bytes follow it), in
// the order the listing takes them; the names that had to be gathered are
// kept in `kept`.
LinesFound find_lines(std::string_view text, std::deque<std::string>& kept) {
    LinesFound found;
    std::vector<std::string_view> callees;
    BraceTracking tracking;
    CallScanFlags scan;
    // the listing's pieces and lines, and the order it takes them in
    for_each_piece(text, holds_nul(text), [&](size_t offset, size_t, int line_number,
                                              std::string_view line) {
        std::string_view header;
        if (tracking.depth == 0 && !tracking.in_comment && !tracking.in_string &&
            find_header(line, header)) {
            found.headers.push_back(LinesFound::Header{offset, header});
        } else {
            const size_t before = callees.size();
            find_called_names(scan, line, true, callees, kept);
            for (size_t k = before; k < callees.size(); ++k)
                found.calls.push_back(LinesFound::Call{offset, line_number, static_cast<uint32_t>(k)});
        }
        track_braces(tracking, line, true);
        return true;
    });
    found.names = FileNames::of(callees);
    for (LinesFound::Call& call : found.calls) call.name = found.names.of_call[call.name];
    found.names.of_call.clear();
    return found;
}

}  // namespace

std::unique_ptr<FileAnalysis> LineReaderOfC::analyse_apart(std::string_view text) const {
    auto made = std::make_unique<FoundApart>();
    made->found = find_lines(text, made->kept);
    return made;
}

// The run numbers the file's names here, off the listing's thread.
void LineReaderOfC::sequence_apart(Findings& findings, int, FileAnalysis& analysis) const {
    auto& made = dynamic_cast<FoundApart&>(analysis);
    made.numbers = made.found.names.numbers_in(findings.model.calls);
}

void LineReaderOfC::read_analysed(Findings& findings, const ListingPoint& at, std::string_view,
                                  std::unique_ptr<FileAnalysis> analysis) {
    auto* made = dynamic_cast<FoundApart*>(analysis.get());
    if (made == nullptr) return;
    // not sequenced apart (no thread for it): the numbers are made here
    if (made->numbers.size() != made->found.names.names.size())
        sequence_apart(findings, at.file_index, *made);
    analysis_ = std::move(analysis);
    found_ = &made->found;
    numbers_ = made->numbers.data();
    next_header_ = 0;
    next_call_ = 0;
    find_next();
}

void LineReaderOfC::find_next() {
    const auto& headers = found_->headers;
    const auto& calls = found_->calls;
    next_header_at_ = next_header_ < headers.size() ? headers[next_header_].offset : SIZE_MAX;
    next_offset_ =
        std::min(next_header_at_, next_call_ < calls.size() ? calls[next_call_].offset : SIZE_MAX);
}

void LineReaderOfC::begin_file(Findings& findings) {
    analysis_.reset();
    found_ = nullptr;
    reset_call_scanner(findings);
}

// Every line passes here: all it calls is taken inline (the scan, the
// detection, the naming of a callee), which spares a call and its saving
// of registers at each step.
[[gnu::flatten]] bool LineReaderOfC::read_line(Findings& findings, const ListingPoint& at,
                                               int page_number, std::string_view line,
                                               size_t offset) {
    if (found_ != nullptr) {
        // most lines have nothing found in them: one comparison
        return offset == next_offset_ && enter_found(findings, at, page_number);
    }
    // Only outside every brace block can a line begin a definition; the
    // header line itself is not scanned for calls.
    if (at.brace_depth == 0 && detect_definition(findings, at, line)) {
        add_toc_entry(findings, at, page_number);
        return true;
    }
    scan_line_for_calls(findings, at, line, true);
    return false;
}

// What was found in the line at next_offset_, entered as the line itself
// would enter it: a header, or the calls in it. True for a header.
[[gnu::noinline]] bool LineReaderOfC::enter_found(Findings& findings, const ListingPoint& at,
                                                  int page_number) {
    const auto& headers = found_->headers;
    bool header = false;
    if (next_header_ < headers.size() && headers[next_header_].offset == next_offset_) {
        findings.definition_text.assign(headers[next_header_++].text);
        add_toc_entry(findings, at, page_number);
        header = true;
    }
    enter_calls_before(findings, at, next_offset_ + 1);
    find_next();
    return header;
}

// The calls on the pieces before `end`, each on its own line, charged to
// the function whose body is being listed.
void LineReaderOfC::enter_calls_before(Findings& findings, const ListingPoint& at, size_t end) {
    const auto& calls = found_->calls;
    CallTable& table = findings.model.calls;
    for (; next_call_ < calls.size() && calls[next_call_].offset < end; ++next_call_) {
        if (!findings.current_function) continue;
        if (table.call_refs.size() >= findings.settings.rules.call_ref_limit) continue;
        const LinesFound::Call& call = calls[next_call_];
        table.record_numbered(at.file_index, findings.current_function_id, numbers_[call.name],
                              call.line, findings.current_definition);
    }
}

void LineReaderOfC::read_lines_before(Findings& findings, const ListingPoint& at, size_t end) {
    if (found_ == nullptr) return;
    enter_calls_before(findings, at, end);
    find_next();
}

}  // namespace zeb
