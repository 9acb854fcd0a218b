// The escape-sequence back end: the shared renderer's bytes written to the console as they
// are, which a console that interprets them draws as a POSIX terminal would.

#include "windows/state.h"

namespace windows {
namespace {

// A console that takes no more is gone; the way out that follows finds it so.
void send_bytes(void*, const std::uint8_t* bytes, std::size_t count) {
    write_fully(state.escape_output, bytes, count);
}

constexpr terminal::ByteSink console_sink{nullptr, send_bytes};

}  // namespace

// Backspace comes as a key record, never as a byte, so the key buffer's erase character does
// not matter; it is never fed.
void start_escape_sequences() {
    state.escape_output = state.output;
    terminal::fill_utf8_glyphs(state.session.glyphs);
    terminal::start_session(state.session, state.window_columns, state.window_rows, 127, nullptr);
}

void present_escape_sequences(bool forget) {
    if (measure_window() || forget)
        terminal::forget_view(state.session.view, state.window_columns, state.window_rows);
    terminal::present(state.session, console_sink);
}

void leave_escape_sequences() {
    terminal::leave(state.session, console_sink);
}

}  // namespace windows
