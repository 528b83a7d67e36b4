// --pdf: the run's document as a PDF. The text is written as without the
// switch, but to a private temporary file, and set as a PDF at the end.
#pragma once

namespace zeb {

struct RunContext;

// Before any listing: checks the paper and the font, makes the temporary
// PDF beside the named file (or takes standard output for "-") and points
// the run's standard output at the temporary text. Ends the run with
// status 1 when one of them fails.
void open_pdf_output(RunContext& ctx);
// After the document is written: sets it as the PDF and puts the PDF in place.
void write_pdf(RunContext& ctx);
// Closes what open_pdf_output opened and removes an unfinished PDF; safe to
// call more than once.
void discard_pdf(RunContext& ctx);

}  // namespace zeb
