#include "console/console.h"
#include "console/console_grid.h"

void clear_window() {
    for (std::uint16_t row = console.window_top; row <= console.window_bottom; ++row) {
        blank_row(row, console.window_left, console.window_right);
    }
    console_screen.cursor_column = console.window_left;
    console_screen.cursor_row = console.window_top;
}

namespace {

// The 8-bit target of a 1-based coordinate, or a value past 255 when it lies outside
// [first, last]: 0, a target beyond the window, and a sum that does not fit in 8 bits.
constexpr unsigned outside = 256;

unsigned window_target(std::uint8_t first, std::uint8_t last, std::uint8_t coordinate) {
    if (coordinate == 0) return outside;
    const unsigned target = unsigned{first} + coordinate - 1;
    return target > last ? outside : target;
}

}  // namespace

void move_cursor(std::uint8_t x, std::uint8_t y) {
    const unsigned column = window_target(console.window_left, console.window_right, x);
    const unsigned row = window_target(console.window_top, console.window_bottom, y);
    if (column == outside || row == outside) return;
    console_screen.cursor_column = static_cast<std::uint16_t>(column);
    console_screen.cursor_row = static_cast<std::uint16_t>(row);
}
