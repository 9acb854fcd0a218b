// The terminal widget: taken over at start, drawn by the shared renderer, given back at the
// end. The page's widget is always there and always 80x25, so nothing here can fail.

#include "web/state.h"

namespace web {

constinit State state;

namespace {

constexpr std::uint16_t columns = 80;
constexpr std::uint16_t rows = 25;

void flush_output(terminal::Output& output) {
    page::write_terminal(output.bytes, output.length);
    output.length = 0;
}

// The bell goes to the widget in the stream as on a terminal; the page plays its tone.
void render_into(terminal::Output& output) {
    terminal::present_screen(state.view, *state.screen, state.glyphs, state.bell_pending, output);
    state.bell_pending = false;
}

}  // namespace
}  // namespace web

namespace platform {

using web::state;

void open_terminal(Screen& screen) {
    state.screen = &screen;
    screen.columns = web::columns;
    screen.rows = web::rows;
    if (state.taken) return;
    terminal::fill_utf8_glyphs(state.glyphs);
    terminal::forget_view(state.view, web::columns, web::rows);
    // Ctrl-C is the break key from here on; until the console watches it, a press is only
    // a key.
    web::page::watch_break_key(nullptr, &state.break_key);
    state.taken = true;
}

// The last present goes out with the reset.
void leave_terminal() {
    if (!state.taken) return;
    terminal::Output output{state.output_bytes, sizeof state.output_bytes, 0, web::flush_output};
    terminal::leave_screen(state.view, *state.screen, state.glyphs, state.bell_pending, output);
    state.bell_pending = false;
    web::flush_output(output);
    state.taken = false;
}

void watch_break_key(volatile std::sig_atomic_t* break_pending) {
    web::page::watch_break_key(break_pending, &state.break_key);
}

void present() {
    if (!state.taken) return;
    terminal::Output output{state.output_bytes, sizeof state.output_bytes, 0, web::flush_output};
    web::render_into(output);
    if (output.length > 0) web::flush_output(output);
}

void beep() {
    state.bell_pending = true;
}

}  // namespace platform
