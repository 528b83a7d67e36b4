// Printer profiles: the control strings for reset, titles, page eject and
// underline, and the operations that send them to the output stream.
#pragma once

#include <string_view>

namespace zeb {

struct RunContext;

// A control string may hold a zero byte, so it is kept with its length.
struct ControlString {
    const char* bytes;
    unsigned length;
    std::string_view view() const { return {bytes, length}; }
};

struct PrinterProfile {
    const char* name;
    ControlString reset;
    ControlString condensed_on;
    ControlString body_mode;
    ControlString title_mode;
    ControlString title_mode_off;
    ControlString bold_on;
    ControlString bold_off;
    ControlString page_eject;
    ControlString underline_on;
    ControlString underline_off;
};

extern const PrinterProfile profiles[3];

int select_profile(RunContext& ctx);

void emit_reset(RunContext& ctx);
void emit_body_mode(RunContext& ctx);
void emit_title_mode(RunContext& ctx);
void emit_page_eject(RunContext& ctx);
void emit_underline_on(RunContext& ctx);
void emit_underline_off(RunContext& ctx);

// Every page break goes through here: the eject only while printer codes are on.
void eject_page(RunContext& ctx);

}  // namespace zeb
