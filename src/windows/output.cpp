// The grid to the console through whichever back end the start chose.

#include "windows/state.h"

namespace windows {
namespace {

void show_grid(terminal::Session&) {
    if (state.output_kind == Output::cells) {
        present_cells();
    } else {
        present_escape_sequences(false);
    }
}

}  // namespace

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

constinit const terminal::Device terminal::platform_device{
    windows::write_escape_sequences, windows::wait_for_keys,
    windows::nanoseconds_now,        windows::sleep_until,
    windows::write_standard,         windows::show_grid};
