// --pdf: the run's document as a PDF. The text is written as without the
// switch, but to a private temporary file, and set as a PDF at the end.
#pragma once

#include <cstdint>
#include <string>

#include "output/destination.h"

namespace zeb {

class ModelView;
class Platform;
struct Messages;
struct ModeOptions;

// The run of --pdf: the text document goes to a private temporary file,
// from which the PDF is made at the end.
struct PdfRun {
    int document_fd = -1;     // the text document, in place of standard output
    Destination to;           // the PDF's file (written whole, then put in place), or standard output
    void* module = nullptr;   // the PDF writer, kept to the end of the process
    void* render = nullptr;   // its PdfRender
};

// Before any output is opened: loads the PDF writer and finds its fonts.
// Ends the run with status 1 when either fails, with the memory message
// when there is no memory for them.
void load_pdf_writer(PdfRun& pdf, const ModeOptions& mode, Messages& messages);
// Before any listing, once the writer is loaded: makes the PDF's file (its temporary one beside the
// name, or standard output for "-") and the private file the text document
// is to be written to (pdf.document_fd). Ends the run with status 1 when
// one of them fails.
void open_pdf_output(PdfRun& pdf, Platform& platform, const ModeOptions& mode, Messages& messages,
                     int stdout_fd);
// After the document is written: sets it as the PDF, to be put in place
// with the other outputs (finish_outputs). has_listing: the spool's bytes follow the front ones, from
// listing_base on. Throws std::bad_alloc when memory runs out.
void write_pdf(PdfRun& pdf, const ModelView& view, Messages& messages, bool has_listing,
               uint64_t listing_base);
// Closes what open_pdf_output opened and removes an unfinished PDF; safe to
// call more than once.
void discard_pdf(PdfRun& pdf);

}  // namespace zeb
