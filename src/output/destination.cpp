/*
 * Carries one output from opening to commit or discard, with fd telling whether it is still open.
 */
#include "output/destination.h"

#include "model/messages.h"

namespace zeb {

void cannot_write(Messages& messages, const Destination& d, int error) {
    report(messages, with_reason(format("%s: Can't write %s file \"%s\"\n",
                                        messages.program_name.c_str(), d.kind, d.name.c_str()),
                                 error));
    end_run(1);
}

void open_destination(Destination& d, Platform& platform, Messages& messages, int stdout_fd,
                      const char* kind, const std::string& name) {
    // Set before the open, because cannot_write puts both in its message.
    d.kind = kind;
    d.name = name;
    d.to_standard_output = name == "-";
    if (d.to_standard_output) {
        // Borrowed: with no OutputFile made, finishing or discarding leaves this descriptor open.
        d.fd = stdout_fd;
        return;
    }
    d.file = std::make_unique<OutputFile>(platform);
    if (!d.file->open(name)) cannot_write(messages, d, d.file->error());
    d.fd = d.file->fd();
}

void finish_destination(Destination& d, Messages& messages) {
    if (!d.is_open()) return;
    // Cleared first, so a second call returns above without committing again.
    d.fd = -1;
    if (d.file && !d.file->commit()) cannot_write(messages, d, d.file->error());
}

void discard_destination(Destination& d) {
    if (d.file) d.file->discard();
    d.fd = -1;
}

}  // namespace zeb
