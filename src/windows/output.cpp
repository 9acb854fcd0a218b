// The grid to the console through whichever back end the start chose.

#include "windows/state.h"

namespace windows {
namespace {

void show_grid(const void*, terminal::Session& session) {
    if (session.held == 0) return;
    if (state.output_kind == Output::cells) {
        present_cells();
    } else {
        present_escape_sequences(false);
    }
}

}  // namespace

constinit const terminal::Display console_display{nullptr, show_grid};

// The whole window again, as far as the grid fits it.
void repaint() {
    if (state.output_kind == Output::cells) {
        forget_shown();
        present_cells();
    } else {
        present_escape_sequences(true);
    }
}

}  // namespace windows

namespace platform {

// Shown when the program next waits or writes past the console: before the console is taken
// over, and once it has been given back, nothing is drawn.
void present() {
    terminal::request_present(windows::state.session);
}

void beep() {
    windows::state.session.bell_pending = true;
}

}  // namespace platform
