// The console's screen operations: colours, drawing bytes at the cursor, the window and its
// cursor, the writing of a flush, the break key's "^C" and end, and pauses. All of them
// change the grid only; the terminal is brought up to date with it before the console waits
// for a key or a pause, and after every flush.

#include <algorithm>

#include "console/console.h"
#include "console/console_grid.h"
#include "runtime/error_codes.h"
#include "runtime/program_end.h"

// ---- Colours ---------------------------------------------------------------------------

namespace {

constexpr std::uint8_t foreground_bits = 0x0F;
constexpr std::uint8_t background_bits = 0x70;
constexpr std::uint8_t blink_bit = 0x80;

}  // namespace

// Colours from 16 up blink: 128 plus a colour is that colour blinking.
void set_foreground(std::uint8_t colour) {
    const std::uint8_t blink = colour > foreground_bits ? blink_bit : 0;
    console.text_attribute = static_cast<std::uint8_t>((console.text_attribute & background_bits) |
                                                       (colour & foreground_bits) | blink);
}

void set_background(std::uint8_t colour) {
    console.text_attribute = static_cast<std::uint8_t>((console.text_attribute & ~background_bits) |
                                                       ((colour & 7) << 4));
}

// ---- Drawing bytes ---------------------------------------------------------------------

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
        mark_cells_changed(row, console.window_left, console.window_right);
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
    mark_cells_changed(console_screen.cursor_row, console_screen.cursor_column,
                       console_screen.cursor_column);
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

// ---- The window: clearing it and moving the cursor -------------------------------------

// The terminal is told of the clear rather than of every blank, so that it can erase.
void clear_window() {
    for (std::uint16_t row = console.window_top; row <= console.window_bottom; ++row) {
        blank_cells(row, console.window_left, console.window_right);
    }
    platform::mark_cleared(console_screen, console.text_attribute);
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

// ---- Writing a flush -------------------------------------------------------------------

// Everything is drawn into the grid first and the terminal is brought up to date once, so
// one flush reaches the terminal in runs of cells with the cursor placed once.
std::uint16_t console_write(text_stream& stream) {
    const std::uint16_t count = stream.position;
    stream.position = 0;
    for (std::uint16_t index = 0; index < count; ++index)
        draw_char(stream.buffer[index]);
    platform::screen_ready();
    check_break();
    return 0;
}

// ---- The break key ---------------------------------------------------------------------

namespace {

constexpr std::uint8_t break_echo[] = {'^', 'C', 13, 10};

}  // namespace

// Acted on after every key and after every flush; the keys typed ahead of the break go with
// it, and "^C" is drawn where the cursor stands.
void check_break() {
    if (console.break_pending == 0) return;
    console.break_pending = 0;
    platform::discard_keys();
    for (std::uint8_t byte : break_echo)
        draw_char(byte);
    platform::screen_ready();
    program_end(error_code::ended_at_once);
}

// ---- Pauses ----------------------------------------------------------------------------

// A pause reads no key, and a break pressed meanwhile is only recorded, to be acted on at the
// next check. What the screen shows is brought to the terminal first, so a cleared screen is
// seen during the pause that follows it, not after.
void pause_ms(std::uint16_t milliseconds) {
    if (milliseconds == 0) return;
    platform::screen_ready();
    platform::sleep_ms(milliseconds);
}
