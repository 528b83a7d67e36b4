/*
 * Opens, fills and closes the JSON and DOT files a run writes beside its text. The writer pointer
 * of each OutputFile in ctx.outputs is the state the functions share: open_outputs sets it for the
 * outputs asked for, write_outputs passes it to the function that produces the content and then
 * takes it away, and close_outputs drops what is left. A null writer thus means not asked for or
 * already finished, and is skipped.
 */
#include "output/outputs.h"

#include <memory>
#include <optional>
#include <string>

#include "output/dot_output.h"
#include "output/json_output.h"
#include "output/run_model.h"
#include "platform/file_io.h"
#include "run/exit.h"
#include "run/run_context.h"

namespace zeb {

namespace {

[[noreturn]] void cannot_write(RunContext& ctx, const OutputFile& file) {
    report(ctx, format("%s: Can't write %s file \"%s\"\n", ctx.run.program_name.c_str(),
                       file.kind, file.name.c_str()));
    end_run(1);
}

void open_output(RunContext& ctx, OutputFile& file, const char* kind,
                 const std::optional<std::string>& name, bool may_be_standard_output) {
    if (!name) return;
    file.kind = kind;
    file.name = *name;
    // Only the JSON output passes true here; for the DOT files "-" is an ordinary file name.
    file.to_standard_output = may_be_standard_output && *name == "-";
    int fd = file.to_standard_output ? ctx.stdout_fd : open_for_writing(*name);
    if (fd < 0) cannot_write(ctx, file);
    // Until the FdWriter exists nothing owns the descriptor, so a throw here has to close it,
    // unless it is the run's own standard output.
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
    // Taking the writer out first leaves file.writer null, so close_outputs cannot close the same
    // descriptor again when a failure here ends the run.
    std::unique_ptr<FdWriter> writer = std::move(file.writer);
    writer->flush();
    if (file.to_standard_output) return !writer->failed();
    bool ended = writer->failed() || end_file_here(writer->fd());
    writer->close();
    // The state is asked again after close(), so a failure recorded while closing counts too.
    return ended && !writer->failed();
}

void write_output(RunContext& ctx, OutputFile& file, auto write) {
    if (!file.writer) return;
    write(*file.writer);
    if (!finish(file)) cannot_write(ctx, file);
}

}  // namespace

void open_outputs(RunContext& ctx) {
    OutputState& o = ctx.outputs;
    o.switches = ctx.options;
    open_output(ctx, o.json, "JSON", ctx.mode.json_file, true);
    open_output(ctx, o.dot, "DOT", ctx.mode.dot_file, false);
    open_output(ctx, o.dot_modules, "DOT", ctx.mode.dot_modules_file, false);
}

bool writes_text_document(const RunContext& ctx) { return !ctx.outputs.json.to_standard_output; }

void write_outputs(RunContext& ctx) {
    OutputState& o = ctx.outputs;
    if (!o.json.writer && !o.dot.writer && !o.dot_modules.writer) return;
    const OutputModel model(ctx);
    write_output(ctx, o.json, [&](FdWriter& out) { write_json(ctx, model, out); });
    write_output(ctx, o.dot, [&](FdWriter& out) { write_call_graph(ctx, model, out); });
    write_output(ctx, o.dot_modules, [&](FdWriter& out) { write_module_graph(ctx, out); });
}

void close_outputs(RunContext& ctx) {
    OutputState& o = ctx.outputs;
    for (OutputFile* file : {&o.json, &o.dot, &o.dot_modules}) {
        if (file->writer && !file->to_standard_output) close_fd(file->writer->fd());
        file->writer.reset();
    }
}

}  // namespace zeb
