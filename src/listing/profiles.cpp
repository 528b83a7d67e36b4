/*
 * Sends the control strings of the chosen printer to the output stream. select_profile points the
 * page state at one row of the table and must run first, as the emit functions write a field of
 * that row. They write it whatever the options say; eject_page alone looks at printer_codes.
 */
#include "listing/profiles.h"

#include "listing/document.h"
#include "model/settings.h"

namespace zeb {

namespace {
// sizeof - 1 keeps embedded zero bytes and drops only the terminator.
#define CS(literal) ControlString{literal, sizeof(literal) - 1}
}  // namespace

// Rows stand in the order of printer_index. A hex escape takes in every hex digit after it, so the
// escape byte is split from "E" and "F".
const PrinterProfile profiles[3] = {
    {"Epson FX", CS("\x1b@"), CS("\x0f"), CS("\x12"), CS("\x0e"), CS("\x14"), CS("\x1b" "E"),
     CS("\x1b" "F"), CS("\x0c"), CS("\x1b-\x01"), CS("\x1b-\x00")},
    {"DeskJet ", CS("\x1b(s16.67h0B\x1b&a10L"), CS(""), CS("\x1b(s16.67h0B"), CS("\x1b(s5h3B"),
     CS("\x1b(s16.67h0B"), CS("\x1b(s3B"), CS("\x1b(s0B"), CS("\x1b&l0H"), CS("\x1b&d2D"),
     CS("\x1b&d@")},
    {"ASCII Text", CS(""), CS(""), CS(""), CS(""), CS(""), CS(""), CS(""), CS("\x0c"), CS(""),
     CS("")},
};

#undef CS

int select_profile(Document& doc) {
    doc.page.profile = &profiles[doc.settings.options.printer_index];
    return 1;
}

static void emit(Document& doc, ControlString PrinterProfile::*field) {
    doc.page.out->write((doc.page.profile->*field).view());
}

void emit_reset(Document& doc) { emit(doc, &PrinterProfile::reset); }
void emit_body_mode(Document& doc) { emit(doc, &PrinterProfile::body_mode); }
void emit_title_mode(Document& doc) { emit(doc, &PrinterProfile::title_mode); }
void emit_page_eject(Document& doc) { emit(doc, &PrinterProfile::page_eject); }
void emit_underline_on(Document& doc) { emit(doc, &PrinterProfile::underline_on); }
void emit_underline_off(Document& doc) { emit(doc, &PrinterProfile::underline_off); }

void eject_page(Document& doc) {
    if (doc.settings.options.printer_codes) emit_page_eject(doc);
}

}  // namespace zeb
