/*
 * Keeps the control strings of three printers in a table and sends those of the chosen one to the
 * output. select_profile must run before the emit functions, which read their strings through
 * run.profile.
 */
#include "listing/profiles.h"

#include "run/run_context.h"

namespace zeb {

namespace {
// sizeof - 1 keeps embedded zero bytes and drops only the terminator.
#define CS(literal) ControlString{literal, sizeof(literal) - 1}
}  // namespace

// The strings stand in the order of PrinterProfile's fields, so a new field needs its string at
// the same place in each entry.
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

int select_profile(RunContext& ctx) {
    // The index is used as it comes, so printer_index must already be 0, 1 or 2.
    ctx.run.profile = &profiles[ctx.options.printer_index];
    return 1;
}

// The pointer to member lets one function send whichever string is asked for, at its stored
// length.
static void emit(RunContext& ctx, ControlString PrinterProfile::*field) {
    ctx.run.out->write((ctx.run.profile->*field).view());
}

void emit_reset(RunContext& ctx) { emit(ctx, &PrinterProfile::reset); }
void emit_body_mode(RunContext& ctx) { emit(ctx, &PrinterProfile::body_mode); }
void emit_title_mode(RunContext& ctx) { emit(ctx, &PrinterProfile::title_mode); }
void emit_page_eject(RunContext& ctx) { emit(ctx, &PrinterProfile::page_eject); }
void emit_underline_on(RunContext& ctx) { emit(ctx, &PrinterProfile::underline_on); }
void emit_underline_off(RunContext& ctx) { emit(ctx, &PrinterProfile::underline_off); }

void eject_page(RunContext& ctx) {
    if (ctx.options.printer_codes) emit_page_eject(ctx);
}

}  // namespace zeb
