// The terminal widget: taken over at start, drawn by the shared renderer, given back at the
// end. The page's widget is always there and always 80x25, so nothing here can fail.

#include "web/state.h"

namespace web {
namespace {

// The widget's Backspace.
constexpr std::uint8_t erase_character = 127;

}  // namespace
}  // namespace web

// The bell goes to the widget in the stream as on a terminal; the page plays its tone.
constinit const terminal::Device terminal::platform_device{
    web::page::write_terminal, web::take_typed,     web::page::nanoseconds_now,
    web::sleep_until,          web::write_standard, nullptr};

namespace platform {

using web::session;

void open_terminal(Screen& screen) {
    session.screen = &screen;
    screen.columns = platform::pc_columns;
    screen.rows = platform::pc_rows;
    if (session.terminal_taken != 0) return;
    terminal::fill_utf8_glyphs(session.glyphs);
    terminal::start_session(session, terminal::platform_device, platform::pc_columns,
                            platform::pc_rows, web::erase_character, nullptr);
    // Ctrl-C is the break key from here on; until the console watches it, a press is only
    // a key.
    web::page::watch_break_key(nullptr, &session.keyboard.break_key);
    session.terminal_taken = 1;
}

// Afterwards only standard output reaches the widget, as on a terminal that has been given
// back.
// A page has no settings of its own to give back and no keys that signal, so the screen is
// finished by leaving at once.
void finish_screen() {
    leave_terminal();
}

void leave_terminal() {
    if (terminal::leave(session)) session.terminal_taken = 0;
}

void watch_break_key(volatile std::sig_atomic_t* break_pending) {
    web::page::watch_break_key(break_pending, &session.keyboard.break_key);
}

}  // namespace platform
