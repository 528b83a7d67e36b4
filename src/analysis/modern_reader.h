// The reader of C that works on the tokens of a whole file: a definition's
// header may run over lines and carry attributes, K&R declarations and
// comments; a call is the identifier before a '(' in a body, and a defined
// function's name used without a call counts as a use too.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/modern_analysis.h"
#include "analysis/reader.h"
#include "analysis/toc.h"

namespace zeb {

class ModernReaderOfC : public CReader {
public:
    // What reads a file's text; tests give it analyses of their own making.
    using Analyse = CAnalysis (*)(std::string_view text);
    // nul_mark: how a zero byte shows (RunRules::nul_mark); none, it ends
    // the line the listing prints.
    explicit ModernReaderOfC(Analyse analyse = analyse_c, const char* nul_mark = nullptr)
        : analyse_(analyse), nul_mark_(nul_mark) {}

    bool reads_whole_file() const override { return true; }
    bool reads_listing_tracking() const override { return false; }
    size_t next_line_wanted() const override;
    void read_lines_before(Findings& findings, const ListingPoint& at, size_t end) override;

    // The line each call of an analysis made apart is listed on, and the
    // piece of that line (SIZE_MAX: none, the call is past the last line);
    // and whether each definition is listed (its header begins before the
    // end of the last line).
    struct CallLines {
        std::vector<int> line;
        std::vector<size_t> piece;
        std::vector<char> definition_listed;
    };
    void read_file(Findings& findings, std::string_view text) override;
    bool analyses_apart() const override { return true; }
    std::unique_ptr<FileAnalysis> analyse_apart(std::string_view text) const override;
    std::unique_ptr<FileAnalysis> analyse_apart(std::string_view text, CallTable& calls) const override;
    void sequence_apart(Findings& findings, int file_index, FileAnalysis& analysis) const override;
    int reference_count(const Findings& findings) const override;
    void read_analysed(Findings& findings, const ListingPoint& at, std::string_view text,
                       std::unique_ptr<FileAnalysis> analysis) override;
    void begin_file(Findings& findings) override;
    bool read_line(Findings& findings, const ListingPoint& at, int page_number,
                   std::string_view line, size_t offset) override;

private:
    void start_on(CAnalysis analysis);
    void enter_definition(Findings& findings, const ListingPoint& at, int page_number,
                          FoundDefinition& d, size_t k);
    void record_use(Findings& findings, const ListingPoint& at, size_t k, int line);
    void find_next();
    bool read_what_begins(Findings& findings, const ListingPoint& at, int page_number, size_t end);

    Analyse analyse_;
    const char* nul_mark_;
    CAnalysis analysis_;
    // what each definition was given (none until its header is listed)
    std::vector<NumberedDefinition> entered_;
    size_t next_definition_ = 0;
    size_t next_call_ = 0;
    size_t next_offset_ = 0;  // where the next of either begins (at most)
    CallLines lines_;
    // Sequenced apart: the definitions were numbered and the calls recorded
    // then; the listing adds the entries and, for a PDF, marks the calls
    // (each with its reference, none where none was recorded).
    bool sequenced_ = false;
    std::vector<uint32_t> reference_of_call_;
    int references_after_ = 0;  // the references recorded up to the file's end
};

}  // namespace zeb
