#include "output/pdf_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/fake_platform.h"

namespace zeb {
namespace {

// A run with two files: file 0 listed on PDF pages 5 to 7 (its pages start
// at lines 1, 40 and 80), file 1 on page 8; a table-of-contents page first.
class PdfTargets : public ::testing::Test {
protected:
    PdfTargets() : ctx(platform) {
        add_page(PagePart::toc, 0, 0, 1);
        add_page(PagePart::listing, 0, 7, 5);  // the line count of the file before
        add_page(PagePart::listing, 0, 40, 6);
        add_page(PagePart::listing, 0, 80, 7);
        add_page(PagePart::listing, 1, 0, 8);
        add_entry(0, 3, 0, 1);
        add_entry(0, 40, 1, 2);   // its header starts the page
        add_entry(0, 79, 2, 3);
        add_entry(1, 5, 3, 2);    // the same name again, in another file
    }
    void add_page(PagePart part, int file, int first_line, int number) {
        PageMark m;
        m.part = part;
        m.file_index = file;
        m.first_line = first_line;
        ctx.model.marks.pages.push_back(m);
        PrintedPage p;
        p.range.mark = ctx.model.marks.pages.size() - 1;
        p.number = number;
        pages.push_back(p);
    }
    void add_entry(int file, int line, int definition, int id) {
        TocEntry e;
        e.file_index = file;
        e.line = line;
        e.definition = definition;
        e.function_id = id;
        ctx.model.toc.entries.push_back(e);
        ctx.model.toc.definition_count = std::max(ctx.model.toc.definition_count, definition + 1);
        ctx.model.toc.function_id_count = std::max(ctx.model.toc.function_id_count, id);
    }
    // The view of the run as the PDF reads it (no tree: the entries alone).
    const ModelView& view() {
        index = std::make_unique<FunctionIndex>(nullptr, ctx.model.toc.function_id_count);
        finished = std::make_unique<ModelView>(ctx.model, ctx.settings, *index);
        return *finished;
    }
    zebtest::FakePlatform platform;
    RunContext ctx;
    std::vector<PrintedPage> pages;
    std::unique_ptr<FunctionIndex> index;
    std::unique_ptr<ModelView> finished;
};

TEST_F(PdfTargets, ADefinitionPointsAtThePageThatHoldsItsHeader) {
    Targets t(view(), pages);
    EXPECT_EQ(t.definition_page(0), 5);  // before the page count of the file before
    EXPECT_EQ(t.definition_page(1), 6);
    EXPECT_EQ(t.definition_page(2), 6);
    EXPECT_EQ(t.definition_page(3), 8);
    EXPECT_EQ(t.definition_page(9), 0);  // no such definition
}

TEST_F(PdfTargets, AFunctionPointsAtItsFirstDefinitionAndAModuleAtItsFirstPage) {
    Targets t(view(), pages);
    EXPECT_EQ(t.function_page(2), 6);
    EXPECT_EQ(t.function_page(3), 6);
    EXPECT_EQ(t.module_page(0), 5);
    EXPECT_EQ(t.module_page(1), 8);
    EXPECT_EQ(t.module_page(2), 0);
    SpanMark s;
    s.kind = SpanKind::module;
    s.target = 1;
    EXPECT_EQ(t.span_page(s), 8);
    s.kind = SpanKind::function;
    s.target = 1;
    EXPECT_EQ(t.span_page(s), 5);
}

}  // namespace
}  // namespace zeb
