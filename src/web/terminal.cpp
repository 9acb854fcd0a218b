// The terminal widget: taken over at start, drawn by the shared renderer, given back at the
// end. The page's widget is always there and always 80x25, so nothing here can fail.

#include "web/state.h"

namespace web {

constinit State state;

namespace {

// The widget's Backspace.
constexpr std::uint8_t erase_character = 127;

// The bell goes to the widget in the stream as on a terminal; the page plays its tone.
void send_to_widget(void*, const std::uint8_t* bytes, std::size_t count) {
    page::write_terminal(bytes, count);
}

constexpr terminal::ByteSink widget{nullptr, send_to_widget};

}  // namespace

constinit const terminal::Display widget_display = terminal::rendered_display(widget);

}  // namespace web

namespace platform {

using web::state;

void open_terminal(Screen& screen) {
    state.session.screen = &screen;
    screen.columns = platform::pc_columns;
    screen.rows = platform::pc_rows;
    if (state.session.held != 0) return;
    terminal::fill_utf8_glyphs(state.session.glyphs);
    terminal::start_session(state.session, platform::pc_columns, platform::pc_rows,
                            web::erase_character, nullptr);
    // Ctrl-C is the break key from here on; until the console watches it, a press is only
    // a key.
    web::page::watch_break_key(nullptr, &state.session.keyboard.break_key);
    state.session.held = 1;
}

// Afterwards only standard output reaches the widget, as on a terminal that has been given
// back.
// A page has no settings of its own to give back and no keys that signal, so the screen is
// finished by leaving at once.
void finish_screen() {
    leave_terminal();
}

void leave_terminal() {
    if (terminal::leave(state.session, web::widget)) state.session.held = 0;
}

void watch_break_key(volatile std::sig_atomic_t* break_pending) {
    web::page::watch_break_key(break_pending, &state.session.keyboard.break_key);
}

void present() {
    terminal::request_present(state.session);
}

void beep() {
    state.session.bell_pending = true;
}

}  // namespace platform
