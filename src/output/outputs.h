// The outputs besides the text document, as the driver sees them.
#pragma once

namespace zeb {

struct RunContext;

// Opens (creates or empties) the file of every output asked for, before the
// listing, and keeps the switches in force for the JSON document. A file
// that cannot be opened ends the run: "%s: Can't write %s file \"%s\"\n".
void open_outputs(RunContext& ctx);

// False when the JSON document goes to standard output in place of the text.
bool writes_text_document(const RunContext& ctx);

// Writes and closes every output opened, after the linking; a failed write
// ends the run with the same message as a failed open.
void write_outputs(RunContext& ctx);

// Closes whatever is still open, on every way out of a run.
void close_outputs(RunContext& ctx);

}  // namespace zeb
