// One run: the plain structs of each part of the program, owned here and
// handed down by reference. The settings are written only by the command
// line's handling in this directory; every other part gets them const.
// Members are made in the order written and go in the reverse order: the
// findings (whose thread links the model's records) and the document go
// before the model they point into.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/findings.h"
#include "listing/document.h"
#include "model/messages.h"
#include "model/model.h"
#include "model/settings.h"
#include "output/outputs.h"
#include "platform/file_io.h"
#include "platform/platform.h"

namespace zeb {

// The driver's own state: the reader of the named files and the spool.
struct RunState {
    size_t input_buffer_size = 0;
    // the reader of the named files: one buffer serves them all
    std::unique_ptr<LineReader> file_reader;
    // spool file: none until open_spool
    std::optional<std::string> spool_name;
    std::unique_ptr<FdWriter> spool_out;
    // with --pdf: standard output, while the text goes to the PDF's document
    int stdout_fd_before_pdf = -1;
    // With ZEB_TIMES in the environment: when each part of the run ended,
    // reported at its end (see times.cpp).
    bool timed = false;
    double started = 0;
    std::vector<std::pair<const char*, double>> phases;
};

struct RunContext {
    explicit RunContext(Platform& p) : platform(p) {}
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    Platform& platform;
    int stdin_fd = 0;

    Settings settings;
    Messages messages{settings};
    Model model;
    Findings findings{settings, messages, model};
    Document doc{settings, messages, model, findings};
    OutputState outputs;
    RunState run;
};

}  // namespace zeb
