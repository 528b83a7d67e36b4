// Sets the finished text document as a PDF: one PDF page per page of text,
// with the outline, the links of the table of contents and the maps, and
// the listing's C highlighted.
//
// The renderer and its fonts live in a module of their own, zeb-pdf.so,
// which the run loads only for --pdf: Cairo and the libraries it brings
// cost every other run a few milliseconds and megabytes to load.
#pragma once

#include <string>
#include <vector>

#include "output/pdf_layout.h"
#include "output/pdf_text.h"

namespace zeb {

class ModelView;

struct PdfSettings {
    Paper paper;
    bool highlight = true;
    std::string title;
    std::string create_date;  // "YYYY-MM-DDThh:mm:ssZ", UTC
    std::vector<std::string> file_names;  // by module number, as displayed
};

// Everything the module reads: the finished run (the view of its model,
// with its marks and settings, never changed), the text document and
// where the PDF goes.
struct PdfJob {
    const ModelView* view = nullptr;
    int document_fd = -1;
    DocumentLayout layout;
    PdfSettings settings;
    int out_fd = -1;
    int error = 0;  // set by the module: the errno of a write that failed
};

enum PdfResult : int { pdf_written = 0, pdf_write_failed = 1, pdf_out_of_memory = 2 };

// The module's two entry points, found by name.
extern "C" {
// pdf_written when the four faces of DejaVu Sans Mono are found (and kept
// for the run), pdf_out_of_memory when there was no memory for them, else
// pdf_write_failed.
typedef int PdfFontsFound();
// A PdfResult; nothing is thrown across the module's edge.
typedef int PdfRender(PdfJob* job);
}
constexpr const char pdf_fonts_found_symbol[] = "zeb_pdf_fonts_found";
constexpr const char pdf_render_symbol[] = "zeb_pdf_render";
constexpr const char pdf_module_name[] = "zeb-pdf.so";

}  // namespace zeb
