// The escape-sequence back end: the shared renderer's bytes written to the console as they
// are, which a console that interprets them draws as a POSIX terminal would.

#include "windows/state.h"

namespace windows {

// A console that takes no more is gone; the way out that follows finds it so.
void write_escape_sequences(const std::uint8_t* bytes, std::size_t count) {
    write_fully(state.escape_output, bytes, count);
}

void start_escape_sequences() {
    state.escape_output = state.output;
    terminal::fill_utf8_glyphs(session.glyphs);
}

void present_escape_sequences(bool forget) {
    if (measure_window() || forget)
        terminal::forget_view(session.view, state.window_columns, state.window_rows);
    terminal::render(session);
}

void leave_escape_sequences() {
    terminal::leave(session);
}

}  // namespace windows
