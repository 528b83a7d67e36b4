#include "analysis/modern_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "analysis/file_names.h"
#include "analysis/findings.h"
#include "analysis/line_text.h"
#include "analysis/toc.h"

namespace zeb {

void ModernReaderOfC::begin_file(Findings&) { start_on(CAnalysis{}); }

void ModernReaderOfC::read_file(Findings&, std::string_view text) { start_on(analyse_(text)); }

namespace {

struct AnalysisApart : FileAnalysis {
    explicit AnalysisApart(CAnalysis a) : analysis(std::move(a)) {}
    CAnalysis analysis;
    FileNames names;
    std::vector<int> numbers;  // of names, in the run's NameNumbers; once sequenced
    ModernReaderOfC::CallLines lines;
    // once sequenced: what each definition was given, each call's reference
    // (for the marks of a PDF), the references up to the end of the file
    bool sequenced = false;
    std::vector<NumberedDefinition> entered;
    std::vector<uint32_t> reference_of_call;
    int references_after = 0;
};

constexpr uint32_t no_reference = UINT32_MAX;

// The line each call is listed on, as the listing reads the text: the
// first listed line whose end is past the call's offset; and whether each
// definition begins before the end of the last listed line.
ModernReaderOfC::CallLines lines_of(std::string_view text, const CAnalysis& analysis, bool nul_ends_line) {
    const std::vector<FoundCall>& calls = analysis.calls;
    const std::vector<FoundDefinition>& definitions = analysis.definitions;
    ModernReaderOfC::CallLines l;
    l.line.assign(calls.size(), 0);
    l.piece.assign(calls.size(), SIZE_MAX);  // past the last line: never listed
    l.definition_listed.assign(definitions.size(), 0);
    size_t c = 0, d = 0;
    for_each_piece(text, nul_ends_line && holds_nul(text), [&](size_t offset, size_t, int line, std::string_view listed) {
        const size_t end = offset + listed.size();
        for (; c < calls.size() && calls[c].offset < end; ++c) {
            l.line[c] = line;
            l.piece[c] = offset;
        }
        for (; d < definitions.size() && definitions[d].offset < end; ++d) l.definition_listed[d] = 1;
        return c < calls.size() || d < definitions.size();
    });
    return l;
}

}  // namespace

std::unique_ptr<FileAnalysis> ModernReaderOfC::analyse_apart(std::string_view text) const {
    auto made = std::make_unique<AnalysisApart>(analyse_(text));
    std::vector<std::string_view> callees;
    callees.reserve(made->analysis.calls.size());
    for (const FoundCall& call : made->analysis.calls) callees.push_back(call.callee);
    made->names = FileNames::of(callees);
    made->lines = lines_of(text, made->analysis, nul_mark_ == nullptr);
    return made;
}

std::unique_ptr<FileAnalysis> ModernReaderOfC::analyse_apart(std::string_view text, CallTable& calls) const {
    std::unique_ptr<FileAnalysis> made = analyse_apart(text);
    if (calls.name_numbers.shared()) {
        auto& apart = static_cast<AnalysisApart&>(*made);
        apart.numbers = apart.names.numbers_in(calls);
    }
    return made;
}

// Off the listing's thread, in file order: the file's names are numbered,
// its definitions given their numbers and ids, and its calls recorded, as
// the listing would do it line by line (a definition is numbered where its
// header is listed, and a call recorded where its line is, once the
// definition whose body holds it is listed).
void ModernReaderOfC::sequence_apart(Findings& findings, int file_index, FileAnalysis& analysis) const {
    auto& made = dynamic_cast<AnalysisApart&>(analysis);
    CallTable& table = findings.model.calls;
    // (numbered already where the files were read ahead, when the table is shared)
    if (made.numbers.size() != made.names.names.size()) made.numbers = made.names.numbers_in(table);
    const std::vector<FoundDefinition>& definitions = made.analysis.definitions;
    made.entered.assign(definitions.size(), NumberedDefinition{});
    for (size_t k = 0; k < definitions.size(); ++k) {
        if (!made.lines.definition_listed[k]) continue;
        const FoundDefinition& d = definitions[k];
        made.entered[k] = number_definition(findings, d.name, file_index, d.is_static);
    }
    const std::vector<FoundCall>& calls = made.analysis.calls;
    const bool marked = findings.mark_uses;
    if (marked) made.reference_of_call.assign(calls.size(), no_reference);
    const size_t limit = findings.settings.rules.call_ref_limit;
    for (size_t k = 0; k < calls.size(); ++k) {
        const FoundCall& call = calls[k];
        if (made.lines.piece[k] == SIZE_MAX || call.definition >= made.entered.size()) continue;
        const NumberedDefinition& caller = made.entered[call.definition];
        if (caller.definition < 0 || table.call_refs.size() >= limit) continue;
        if (marked) made.reference_of_call[k] = static_cast<uint32_t>(table.ref_count());
        table.record_numbered(file_index, caller.function_id, made.numbers[made.names.of_call[k]],
                              made.lines.line[k], caller.definition, !call.is_call);
    }
    made.references_after = table.ref_count();
    made.sequenced = true;
}

int ModernReaderOfC::reference_count(const Findings& findings) const {
    return sequenced_ ? references_after_ : findings.model.calls.ref_count();
}

void ModernReaderOfC::read_analysed(Findings& findings, const ListingPoint& at, std::string_view text,
                                    std::unique_ptr<FileAnalysis> analysis) {
    auto* made = dynamic_cast<AnalysisApart*>(analysis.get());
    if (made == nullptr) return read_file(findings, text);
    // not sequenced apart (no thread for it): that is done here
    if (!made->sequenced) sequence_apart(findings, at.file_index, *made);
    start_on(std::move(made->analysis));
    lines_ = std::move(made->lines);
    sequenced_ = true;
    entered_ = std::move(made->entered);
    reference_of_call_ = std::move(made->reference_of_call);
    references_after_ = made->references_after;
    // the calls are recorded: the listing need not stop at their lines
    // unless it marks them
    if (!findings.mark_uses) next_call_ = analysis_.calls.size();
    find_next();
}

void ModernReaderOfC::start_on(CAnalysis analysis) {
    analysis_ = std::move(analysis);
    lines_ = CallLines{};
    sequenced_ = false;
    reference_of_call_.clear();
    entered_.assign(analysis_.definitions.size(), NumberedDefinition{});
    next_definition_ = 0;
    next_call_ = 0;
    next_offset_ = 0;
}

namespace {

// The entry's text within its line of the table: its parameter list
// shortened, and where that is not enough, what stands before its name
// ("..." and the end of it); the name stays whole. name_offset follows.
std::string entry_text(FoundDefinition& d, int page_width, int page, size_t& name_offset) {
    name_offset = d.name_offset;
    const size_t room = toc_text_room(page_width, name_offset, page);
    if (d.text.size() <= room) return std::move(d.text);
    std::string text = shorten_definition_text(d, room);
    if (text.size() <= room) return text;
    // the first `cut` characters give way to "...": the name then starts
    // at name_offset - cut + 3
    for (size_t cut = 4; cut <= d.name_offset; ++cut) {
        const size_t offset = d.name_offset - cut + 3;
        if (text.size() - cut + 3 <= toc_text_room(page_width, offset, page) || cut == d.name_offset) {
            name_offset = offset;
            return "..." + text.substr(cut);
        }
    }
    return text;
}

}  // namespace

void ModernReaderOfC::enter_definition(Findings& findings, const ListingPoint& at,
                                       int page_number, FoundDefinition& d, size_t k) {
    // The entry line must fit the page; the texts are the entry's from here on.
    size_t name_offset = 0;
    std::string text = entry_text(d, findings.settings.options.page_width, page_number, name_offset);
    const uint32_t name_length = static_cast<uint32_t>(d.name.size());
    if (nul_mark_ != nullptr && holds_nul(text)) {
        // (a zero byte in a literal of the header: shown as in the listing)
        const size_t before = static_cast<size_t>(
            std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(name_offset), '\0'));
        name_offset += before * (std::strlen(nul_mark_) - 1);
        std::string shown;
        show_nuls(text, nul_mark_, shown);
        text = std::move(shown);
    }
    TocDefinition entry{std::move(text), name_offset, std::move(d.name), d.is_static};
    if (sequenced_) {
        add_numbered_entry(findings, at, page_number, std::move(entry), entered_[k]);
    } else {
        add_toc_entry(findings, at, page_number, std::move(entry));
        entered_[k] = NumberedDefinition{findings.current_definition, findings.current_function_id};
    }
    if (findings.mark_uses)
        findings.use_marks.push_back({d.name_at, name_length, SpanKind::callers, findings.current_definition});
}

size_t ModernReaderOfC::next_line_wanted() const {
    // with the lines of the calls known, only a definition needs its line
    if (lines_.line.empty()) return next_offset_;
    const auto& definitions = analysis_.definitions;
    return next_definition_ < definitions.size() ? definitions[next_definition_].offset : SIZE_MAX;
}

void ModernReaderOfC::read_lines_before(Findings& findings, const ListingPoint& at, size_t end) {
    if (lines_.line.empty()) return;
    const auto& calls = analysis_.calls;
    for (; next_call_ < calls.size() && lines_.piece[next_call_] < end; ++next_call_)
        record_use(findings, at, next_call_, lines_.line[next_call_]);
    find_next();
}

void ModernReaderOfC::find_next() {
    const auto& definitions = analysis_.definitions;
    const auto& calls = analysis_.calls;
    next_offset_ = std::min(
        next_definition_ < definitions.size() ? definitions[next_definition_].offset : SIZE_MAX,
        next_call_ < calls.size() ? calls[next_call_].offset : SIZE_MAX);
}

void ModernReaderOfC::record_use(Findings& findings, const ListingPoint& at, size_t k, int line) {
    const FoundCall& call = analysis_.calls[k];
    if (sequenced_) {
        // recorded already: only its mark (the listing stops at a call's
        // line only to mark it)
        const uint32_t reference = reference_of_call_.empty() ? no_reference : reference_of_call_[k];
        if (findings.mark_uses && reference != no_reference)
            findings.use_marks.push_back({call.offset, static_cast<uint32_t>(call.callee.size()), SpanKind::call,
                                          static_cast<int>(reference)});
        return;
    }
    if (call.definition >= entered_.size()) return;
    const NumberedDefinition& caller = entered_[call.definition];
    if (caller.definition < 0) return;
    CallTable& table = findings.model.calls;
    if (table.call_refs.size() >= findings.settings.rules.call_ref_limit) return;
    if (findings.mark_uses)
        findings.use_marks.push_back({call.offset, static_cast<uint32_t>(call.callee.size()), SpanKind::call,
                                      table.ref_count()});
    table.record(at.file_index, caller.function_id, call.callee, line, caller.definition, !call.is_call);
}

bool ModernReaderOfC::read_line(Findings& findings, const ListingPoint& at, int page_number,
                                std::string_view line, size_t offset) {
    // What begins before the end of this line belongs to it (or, cut off by
    // a zero byte, to the first line listed after it). Nothing begins on
    // most lines: they cost one comparison, and no saving of registers for
    // the work below.
    const size_t end = offset + line.size();
    return next_offset_ < end && read_what_begins(findings, at, page_number, end);
}

// True when a definition begins on the line: its first line gets the marks
// of a header's first line, as the line detector's do.
[[gnu::noinline]] bool ModernReaderOfC::read_what_begins(Findings& findings, const ListingPoint& at,
                                                         int page_number, size_t end) {
    auto& definitions = analysis_.definitions;
    bool begun = false;
    for (; next_definition_ < definitions.size() && definitions[next_definition_].offset < end;
         ++next_definition_) {
        begun = true;
        enter_definition(findings, at, page_number, definitions[next_definition_], next_definition_);
    }
    const auto& calls = analysis_.calls;
    for (; next_call_ < calls.size() && calls[next_call_].offset < end; ++next_call_)
        record_use(findings, at, next_call_, at.file_line);
    find_next();
    return begun;
}

}  // namespace zeb
