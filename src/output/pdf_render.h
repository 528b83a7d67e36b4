// Sets the finished text document as a PDF: one PDF page per page of text,
// with the outline, the links of the table of contents and the maps, and
// the listing's C highlighted.
#pragma once

#include <cstdint>

#include "output/pdf_layout.h"
#include "output/pdf_text.h"

namespace zeb {

struct RunContext;
class MonoFonts;

struct PdfSettings {
    Paper paper;
    bool highlight = true;
    std::string title;
    std::string create_date;  // "YYYY-MM-DDThh:mm:ss", UTC
};

// Reads the document from document_fd (its layout tells where the listing
// stands) and writes the PDF to out_fd. False when a write failed.
bool render_pdf(const RunContext& ctx, int document_fd, const DocumentLayout& layout,
                const MonoFonts& fonts, const PdfSettings& settings, int out_fd);

}  // namespace zeb
