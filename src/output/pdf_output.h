// --pdf: the run's document as a PDF. The text is written as without the
// switch, but to a private temporary file, and set as a PDF at the end.
#pragma once

#include <cstdint>
#include <string>

namespace zeb {

class ModelView;
class Platform;
struct Messages;
struct ModeOptions;

// The run of --pdf: the text document goes to a private temporary file,
// from which the PDF is made at the end.
struct PdfRun {
    int document_fd = -1;     // the text document, in place of standard output
    int pdf_fd = -1;          // the temporary PDF beside the named file, or standard output
    std::string name;         // the file named (--pdf=FILE)
    std::string temp_name;    // the temporary PDF; removed unless the PDF is finished
    void* module = nullptr;   // the PDF writer, kept to the end of the process
    void* render = nullptr;   // its PdfRender
};

// Before any listing: checks the paper and the font, makes the temporary
// PDF beside the named file (or takes `stdout_fd` for "-") and the private
// file the text document is to be written to (pdf.document_fd). Ends the
// run with status 1 when one of them fails.
void open_pdf_output(PdfRun& pdf, Platform& platform, const ModeOptions& mode, Messages& messages,
                     int stdout_fd);
// After the document is written: sets it as the PDF and puts the PDF in
// place. has_listing: the spool's bytes follow the front ones, from
// listing_base on.
void write_pdf(PdfRun& pdf, Platform& platform, const ModelView& view, Messages& messages,
               bool has_listing, uint64_t listing_base);
// Closes what open_pdf_output opened and removes an unfinished PDF; safe to
// call more than once.
void discard_pdf(PdfRun& pdf, Platform& platform);

}  // namespace zeb
