// The grid to the console through whichever back end the start chose.

#include "windows/state.h"

namespace windows {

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

// Before the console is taken over, and once it has been given back, nothing is drawn.
void present() {
    using windows::state;
    if (state.session.held == 0) return;
    if (state.output_kind == windows::Output::cells) {
        windows::present_cells();
    } else {
        windows::present_escape_sequences(false);
    }
}

void beep() {
    windows::state.session.bell_pending = true;
}

}  // namespace platform
