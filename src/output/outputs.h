// The outputs besides the text document (--json, --dot, --dot-modules), as
// the driver sees them.
#pragma once

#include <memory>
#include <string>

#include "output/html_site.h"
#include "output/pdf_output.h"
#include "platform/file_io.h"

namespace zeb {

class ModelView;
struct FileList;
struct Messages;
struct ModeOptions;

// The file of one output, opened before the listing.
struct OutputFile {
    const char* kind = "";  // "JSON" or "DOT", for the messages
    std::string name;
    std::unique_ptr<FdWriter> writer;  // none when the output was not asked for
    bool to_standard_output = false;   // "-": the descriptor is not ours to close
};

struct OutputState {
    OutputFile json;
    OutputFile dot;
    OutputFile dot_modules;
    PdfRun pdf;
    SiteOutput site;
};

// Opens (creates or empties) the file of every output asked for, before the
// listing. A file that cannot be opened ends the run:
// "%s: Can't write %s file \"%s\"\n". The site's folder is looked at and
// made then too (html_site.h).
void open_outputs(OutputState& outputs, const ModeOptions& mode, const FileList& inputs,
                  Messages& messages, int stdout_fd);

// False when the JSON document goes to standard output in place of the text.
bool writes_text_document(const OutputState& outputs);

// Writes and closes every output opened, after the linking; a failed write
// ends the run with the same message as a failed open.
void write_outputs(OutputState& outputs, const ModelView& view, Messages& messages);

// Closes whatever is still open, on every way out of a run.
void close_outputs(OutputState& outputs);

}  // namespace zeb
