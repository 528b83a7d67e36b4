// Printer profiles: the control strings for reset, titles, page eject and
// underline, and the operations that send them to the output stream.
#pragma once

#include <string_view>

namespace zeb {

struct Document;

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

int select_profile(Document& doc);

void emit_reset(Document& doc);
void emit_body_mode(Document& doc);
void emit_title_mode(Document& doc);
void emit_page_eject(Document& doc);
void emit_underline_on(Document& doc);
void emit_underline_off(Document& doc);

// Every page break goes through here: the eject only while printer codes are on.
void eject_page(Document& doc);

}  // namespace zeb
