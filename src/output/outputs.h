// The outputs besides the text document (--json, --dot, --dot-modules, and
// the file of --pdf), as the driver sees them.
#pragma once

#include <memory>
#include <string>

#include "output/destination.h"
#include "output/html_site.h"
#include "output/pdf_output.h"
#include "platform/file_io.h"

namespace zeb {

class FunctionIndex;
class ModelView;
class Platform;
struct FileList;
struct Messages;
struct ModeOptions;

// One output: where it goes, and the writer it is written through.
struct Output {
    Destination to;
    std::unique_ptr<FdWriter> writer;  // none when the output was not asked for
};

struct OutputState {
    Output json;
    Output dot;
    Output dot_modules;
    PdfRun pdf;
    SiteOutput site;
};

// Before the listing: an output named that is a file the run reads (the
// same file, its symlinks followed: an input named, found by a wildcard, a
// response file or a directory walk, a response or header file, or
// standard input) ends the run: "%s: output file \"%s\" is also an input\n",
// status 1.
void check_outputs_are_not_inputs(const ModeOptions& mode, const FileList& files,
                                  Messages& messages, int stdin_fd);

// Opens the file of every output asked for, before the listing: its
// temporary file is made beside it (or a device is opened), and what stands
// at the name is left as it is until the output is whole. A file that
// cannot be made ends the run: "%s: Can't write %s file \"%s\": reason\n".
// The site's folder is looked at and made then too (html_site.h).
void open_outputs(OutputState& outputs, Platform& platform, const ModeOptions& mode,
                  const FileList& inputs, Messages& messages, int stdout_fd);

// Whether an output reads the calls themselves (the JSON, the graph, the
// site, the PDF's links), not only the relations the linking made of them.
bool outputs_read_calls(const OutputState& outputs, const ModeOptions& mode);

// False when an output goes to standard output in place of the text.
bool writes_text_document(const OutputState& outputs);

// Writes every output opened, after the linking; a failed write ends the
// run with the same message as a failed open.
// Ends the run with status 1 when a function --dot-root names is defined
// nowhere: known once every file is read, before any of the document.
void check_dot_roots(const OutputState& outputs, const ModeOptions& mode, const FunctionIndex& index,
                     Messages& messages);
void write_outputs(OutputState& outputs, const ModelView& view, Messages& messages);

// Once every output is written (the PDF too): puts their files in place,
// all at the end, so that a run that fails before changes none of them.
void finish_outputs(OutputState& outputs, Messages& messages);

// Closes whatever is still open and removes the temporary files of the
// outputs not finished, on every way out of a run.
void close_outputs(OutputState& outputs);

}  // namespace zeb
