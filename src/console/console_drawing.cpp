#include <algorithm>

#include "console/console.h"
#include "console/console_grid.h"

namespace {

constexpr std::uint8_t bell = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t line_feed = 10;
constexpr std::uint8_t carriage_return = 13;

// Every row of the window up by one; the new bottom row is blank in the current attribute.
// The terminal is told to scroll as well, so that it need not be sent every row again.
void scroll_window() {
    const std::uint16_t width = console.window_right - console.window_left + 1;
    for (std::uint16_t row = console.window_top; row < console.window_bottom; ++row) {
        const platform::Cell* below = &cell_at(console.window_left, row + 1);
        std::copy(below, below + width, &cell_at(console.window_left, row));
    }
    blank_row(console.window_bottom, console.window_left, console.window_right);
    ++console_screen.pending_scrolls;
}

void move_down() {
    if (console_screen.cursor_row < console.window_bottom) {
        ++console_screen.cursor_row;
    } else {
        scroll_window();
    }
}

void move_left() {
    if (console_screen.cursor_column > console.window_left) --console_screen.cursor_column;
}

// From the right column the cursor goes on at the left column of the next row at once, so
// a byte in the bottom-right cell scrolls the window straight away.
void put_byte(std::uint8_t byte) {
    cell_at(console_screen.cursor_column, console_screen.cursor_row) = {byte,
                                                                        console.text_attribute};
    if (console_screen.cursor_column < console.window_right) {
        ++console_screen.cursor_column;
    } else {
        console_screen.cursor_column = console.window_left;
        move_down();
    }
}

}  // namespace

void draw_char(std::uint8_t byte) {
    switch (byte) {
        case bell:
            platform::beep();
            break;
        case backspace:
            move_left();
            break;
        case line_feed:
            move_down();
            break;
        case carriage_return:
            console_screen.cursor_column = console.window_left;
            break;
        default:
            put_byte(byte);
            break;
    }
}
