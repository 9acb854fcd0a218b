// The escape-sequence back end: the shared renderer's bytes written to the console as they
// are, which a console that interprets them draws as a POSIX terminal would.

#include "terminal/renderer.h"
#include "windows/state.h"

namespace windows {
namespace {

void flush_bytes(terminal::Output& output) {
    write_fully(state.escape_output, output.bytes, output.length);
    output.length = 0;
}

}  // namespace

void start_escape_sequences() {
    state.escape_output = state.output;
    terminal::fill_utf8_glyphs(state.utf8_glyphs);
    terminal::forget_view(state.view, state.window_columns, state.window_rows);
}

void present_escape_sequences(bool forget) {
    if (measure_window() || forget)
        terminal::forget_view(state.view, state.window_columns, state.window_rows);
    terminal::Output output{state.output_bytes, sizeof state.output_bytes, 0, flush_bytes};
    terminal::present_screen(state.view, *state.screen, state.utf8_glyphs, state.bell_pending,
                             output);
    state.bell_pending = false;
    if (output.length > 0) flush_bytes(output);
}

}  // namespace windows
