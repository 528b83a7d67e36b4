/*
 * Binds a document to run state it holds by reference, which must outlive it.
 */
#include "listing/document.h"

#include "analysis/default_reader.h"

namespace zeb {

Document::Document(const Settings& s, Messages& m, Model& md, Findings& f)
    : settings(s), messages(m), model(md), findings(f), reader(std::make_unique<LineReaderOfC>()) {}

FdWriter& Document::standard_output() {
    // Changing stdout_fd after the first call does not affect this writer.
    if (!std_out) std_out = std::make_unique<FdWriter>(stdout_fd, Sink::standard_output, OnError::keep_state);
    return *std_out;
}

}  // namespace zeb
