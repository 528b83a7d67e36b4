#include "analysis/modern_reader.h"

#include <utility>

#include "analysis/toc.h"
#include "run/run_context.h"

namespace zeb {

void ModernReaderOfC::begin_file(RunContext&) { start_on(CAnalysis{}); }

void ModernReaderOfC::read_file(RunContext&, std::string_view text) { start_on(analyse_(text)); }

namespace {

struct AnalysisApart : FileAnalysis {
    explicit AnalysisApart(CAnalysis a) : analysis(std::move(a)) {}
    CAnalysis analysis;
};

}  // namespace

std::unique_ptr<FileAnalysis> ModernReaderOfC::analyse_apart(std::string_view text) const {
    return std::make_unique<AnalysisApart>(analyse_(text));
}

void ModernReaderOfC::read_analysed(RunContext& ctx, std::string_view text,
                                    std::unique_ptr<FileAnalysis> analysis) {
    if (auto* made = dynamic_cast<AnalysisApart*>(analysis.get())) start_on(std::move(made->analysis));
    else read_file(ctx, text);
}

void ModernReaderOfC::start_on(CAnalysis analysis) {
    analysis_ = std::move(analysis);
    entered_.assign(analysis_.definitions.size(), Entered{});
    next_definition_ = 0;
    next_call_ = 0;
}

void ModernReaderOfC::enter_definition(RunContext& ctx, const FoundDefinition& d, size_t k) {
    // The entry line must fit the page: a text too wide loses the end of
    // its parameter list; the name before it keeps its place.
    std::string text = d.text;
    size_t room = toc_text_room(ctx, d.name_offset, ctx.options.page_number);
    if (text.size() > room) text = shorten_definition_text(d, room);
    add_toc_entry(ctx, TocDefinition{std::move(text), d.name_offset, d.name, d.is_static});
    entered_[k] = Entered{ctx.run.current_function_id, ctx.toc.current_definition};
}

void ModernReaderOfC::record_use(RunContext& ctx, const FoundCall& call) const {
    if (call.definition >= entered_.size()) return;
    const Entered& caller = entered_[call.definition];
    if (caller.definition < 0) return;
    if (ctx.scan.call_refs.size() >= ctx.rules.call_ref_limit) return;
    ctx.scan.record(ctx.run.file_index, caller.function_id, call.callee, ctx.listing.file_line,
                    caller.definition);
}

void ModernReaderOfC::read_line(RunContext& ctx, std::string_view line, size_t offset) {
    // What begins before the end of this line belongs to it (or, cut off by
    // a zero byte, to the first line listed after it).
    const size_t end = offset + line.size();
    const auto& definitions = analysis_.definitions;
    bool marked = false;
    for (; next_definition_ < definitions.size() && definitions[next_definition_].offset < end;
         ++next_definition_) {
        if (!marked) {
            // the marks of the header's first line, as the line detector
            // writes them: an empty line above it, its text to the '(' struck
            marked = true;
            if (ctx.options.number_lines) {
                ctx.run.out->put('\n');
                ctx.run.line_count += 1;
            }
            if (ctx.options.strike_mode == 3) {
                ctx.run.out->write(line.substr(0, line.find('(')));
                ctx.run.out->put('\r');
            }
        }
        enter_definition(ctx, definitions[next_definition_], next_definition_);
    }
    const auto& calls = analysis_.calls;
    for (; next_call_ < calls.size() && calls[next_call_].offset < end; ++next_call_)
        record_use(ctx, calls[next_call_]);
}

}  // namespace zeb
