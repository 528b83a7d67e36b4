#include "output/outputs.h"

#include <memory>
#include <optional>
#include <string>

#include "model/messages.h"
#include "model/settings.h"
#include "model/view.h"
#include "model/files.h"
#include "output/dot_output.h"
#include "output/json_output.h"
#include "platform/file_io.h"

namespace zeb {

namespace {

[[noreturn]] void cannot_write(Messages& messages, const OutputFile& file) {
    report(messages, format("%s: Can't write %s file \"%s\"\n", messages.program_name.c_str(),
                            file.kind, file.name.c_str()));
    end_run(1);
}

void open_output(Messages& messages, int stdout_fd, OutputFile& file, const char* kind,
                 const std::optional<std::string>& name, bool may_be_standard_output) {
    if (!name) return;
    file.kind = kind;
    file.name = *name;
    file.to_standard_output = may_be_standard_output && *name == "-";
    int fd = file.to_standard_output ? stdout_fd : open_for_writing(*name);
    if (fd < 0) cannot_write(messages, file);
    try {
        file.writer = std::make_unique<FdWriter>(fd, Sink::standard_output, OnError::keep_state);
    } catch (...) {
        if (!file.to_standard_output) close_fd(fd);
        throw;
    }
}

// Flushes and, unless it is standard output, closes the file; true when
// every byte arrived.
bool finish(OutputFile& file) {
    if (!file.writer) return true;
    std::unique_ptr<FdWriter> writer = std::move(file.writer);
    writer->flush();
    if (file.to_standard_output) return !writer->failed();
    bool ended = writer->failed() || end_file_here(writer->fd());
    writer->close();
    return ended && !writer->failed();
}

void write_output(Messages& messages, OutputFile& file, auto write) {
    if (!file.writer) return;
    write(*file.writer);
    if (!finish(file)) cannot_write(messages, file);
}

}  // namespace

void open_outputs(OutputState& o, const ModeOptions& mode, const FileList& inputs, Messages& messages,
                  int stdout_fd) {
    open_output(messages, stdout_fd, o.json, "JSON", mode.json_file, true);
    open_output(messages, stdout_fd, o.dot, "DOT", mode.dot_file, false);
    open_output(messages, stdout_fd, o.dot_modules, "DOT", mode.dot_modules_file, false);
    if (mode.html_dir) open_site(o.site, *mode.html_dir, inputs, messages);
}

bool writes_text_document(const OutputState& outputs) { return !outputs.json.to_standard_output; }

void write_outputs(OutputState& o, const ModelView& view, Messages& messages) {
    write_output(messages, o.json, [&](FdWriter& out) { write_json(view, out); });
    write_output(messages, o.dot, [&](FdWriter& out) { write_call_graph(view, out); });
    write_output(messages, o.dot_modules, [&](FdWriter& out) { write_module_graph(view, out); });
    write_site(o.site, view, messages);
}

void close_outputs(OutputState& o) {
    for (OutputFile* file : {&o.json, &o.dot, &o.dot_modules}) {
        if (file->writer && !file->to_standard_output) close_fd(file->writer->fd());
        file->writer.reset();
    }
}

}  // namespace zeb
