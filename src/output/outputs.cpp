/*
 * Takes the outputs named in the mode options from opening to their final place. Inputs are
 * compared with the output names, destinations are opened, the model view is written through each
 * writer, and the destinations are then finished or discarded. The state shared by these steps is
 * OutputState, where a writer that is set means an output is open and not yet written. Writing
 * uses the writers up, so whatever asks about them has to run between opening and writing.
 */
#include "output/outputs.h"

#include <optional>
#include <string>
#include <vector>

#include "model/files.h"
#include "model/messages.h"
#include "model/settings.h"
#include "model/view.h"
#include "output/dot_output.h"
#include "output/json_output.h"
#include "platform/file_io.h"
#include "platform/output_file.h"

namespace zeb {

namespace {

void open_output(Output& o, Platform& platform, Messages& messages, int stdout_fd, const char* kind,
                 const std::optional<std::string>& name) {
    if (!name) return;
    open_destination(o.to, platform, messages, stdout_fd, kind, *name);
    // The writer keeps a write error instead of acting on it, so write_output has to ask for it.
    o.writer = std::make_unique<FdWriter>(o.to.fd, Sink::standard_output, OnError::keep_state);
}

void write_output(Messages& messages, Output& o, auto write) {
    if (!o.writer) return;
    write(*o.writer);
    // Taking the writer out leaves o.writer null, so a second call does nothing and close_outputs
    // finds no writer here, even if cannot_write ends the run. The flush comes before the
    // question, since bytes still buffered can fail only then.
    std::unique_ptr<FdWriter> writer = std::move(o.writer);
    writer->flush();
    if (writer->failed()) cannot_write(messages, o.to, writer->error());
}

}  // namespace

void check_outputs_are_not_inputs(const ModeOptions& mode, const FileList& files,
                                  Messages& messages, int stdin_fd) {
    // The outputs that stand as files already: only they can be an input.
    struct Named {
        // Points into the mode options, which outlive this list.
        const std::string* name;
        FileIdentity identity;
    };
    std::vector<Named> outputs;
    for (const auto* name : {&mode.json_file, &mode.dot_file, &mode.dot_modules_file, &mode.pdf_file}) {
        if (!*name || **name == "-") continue;
        if (std::optional<FileIdentity> id = output_target(**name)) outputs.push_back({&**name, *id});
    }
    // With nothing to compare against, no input is looked up at all.
    if (outputs.empty()) return;
    auto check = [&](const std::optional<FileIdentity>& input) {
        if (!input) return;
        for (const Named& o : outputs) {
            if (!same_file(o.identity, *input)) continue;
            report(messages, format("%s: output file \"%s\" is also an input\n",
                                    messages.program_name.c_str(), o.name->c_str()));
            end_run(1);
        }
    };
    bool reads_stdin = false;
    for (const FileEntry& entry : files.entries) {
        // Standard input has no name to look up, so it is compared by its descriptor, once, after
        // the loop.
        if (entry.is_stdin) reads_stdin = true;
        else check(identity_of_any(entry.name));
    }
    for (const std::string& name : files.also_read) check(identity_of_any(name));
    if (reads_stdin) check(identity_of_descriptor(stdin_fd));
}

void open_outputs(OutputState& o, Platform& platform, const ModeOptions& mode, const FileList& inputs,
                  Messages& messages, int stdout_fd) {
    open_output(o.json, platform, messages, stdout_fd, "JSON", mode.json_file);
    open_output(o.dot, platform, messages, stdout_fd, "DOT", mode.dot_file);
    open_output(o.dot_modules, platform, messages, stdout_fd, "DOT", mode.dot_modules_file);
    if (mode.html_dir) open_site(o.site, *mode.html_dir, inputs, messages);
}

// The PDF and the site have no writer in OutputState, so the options answer for them.
bool outputs_read_calls(const OutputState& o, const ModeOptions& mode) {
    return o.json.writer || o.dot.writer || o.dot_modules.writer || mode.html_dir || mode.pdf_file;
}

bool writes_text_document(const OutputState& o) {
    return !o.json.to.to_standard_output && !o.dot.to.to_standard_output &&
           !o.dot_modules.to.to_standard_output;
}

void check_dot_roots(const OutputState& o, const ModeOptions& mode, const FunctionIndex& index,
                     Messages& messages) {
    // After write_outputs this writer is gone and the roots would pass unchecked.
    if (!o.dot.writer) return;
    for (const std::string& root : mode.dot_roots) {
        bool defined = false;
        // Ids start at 1 and one may have no function: with an id_count of 3, ids 1, 2 and 3 are
        // tried until a name matches.
        for (int id = 1; id <= index.id_count() && !defined; ++id) {
            const FunctionInfo* f = index.by_id(id);
            defined = f != nullptr && f->name == root;
        }
        if (defined) continue;
        report(messages, format("%s: no function \"%s\" is defined, for --dot-root\n",
                                messages.program_name.c_str(), root.c_str()));
        end_run(1);
    }
}

void write_outputs(OutputState& o, const ModelView& view, Messages& messages) {
    write_output(messages, o.json, [&](FdWriter& out) { write_json(view, out); });
    write_output(messages, o.dot, [&](FdWriter& out) { write_call_graph(view, out); });
    write_output(messages, o.dot_modules, [&](FdWriter& out) { write_module_graph(view, out); });
    write_site(o.site, view, messages);
}

void finish_outputs(OutputState& o, Messages& messages) {
    // Relies on write_output having flushed each writer.
    for (Output* out : {&o.json, &o.dot, &o.dot_modules}) finish_destination(out->to, messages);
    finish_destination(o.pdf.to, messages);
}

void close_outputs(OutputState& o) {
    for (Output* out : {&o.json, &o.dot, &o.dot_modules}) {
        // The writer goes first, so that none is left holding a descriptor its destination has
        // given up.
        out->writer.reset();  // (its descriptor is the destination's)
        discard_destination(out->to);
    }
}

}  // namespace zeb
