#include "console/console.h"
#include "console/console_grid.h"

ConsoleState console;
// A fixed array sized for the largest terminal, so the console never allocates.
platform::Screen console_screen;

namespace {

// A terminal cannot report the colours under its cursor, so the console assumes light grey
// on black, the colours a text screen starts in.
constexpr std::uint8_t starting_attribute = 7;

void take_window(std::uint16_t columns, std::uint16_t rows) {
    console.window_left = 0;
    console.window_top = 0;
    console.window_right = static_cast<std::uint8_t>(columns - 1);
    console.window_bottom = static_cast<std::uint8_t>(rows - 1);
}

// The screen is not cleared: the grid starts as what an untouched terminal shows, blanks
// with the cursor in the top-left cell. Nothing is drawn before the first clear_window,
// which homes the cursor, so where the terminal's own cursor stood does not matter. The
// blanks are in the attribute a clear would give them, so that a terminal shown nothing yet
// is erased in it.
void take_screen(std::uint16_t columns, std::uint16_t rows) {
    console_screen.cursor_column = 0;
    console_screen.cursor_row = 0;
    console_screen.pending_scrolls = 0;
    console_screen.cleared_attribute = console.text_attribute;
    for (std::uint16_t row = 0; row < rows; ++row)
        blank_row(row, 0, columns - 1);
}

void bind_streams() {
    open_stream(standard_input, StreamMode::input, console_read_line, device_does_nothing,
                device_does_nothing);
    open_stream(standard_output, StreamMode::output, console_write, console_write,
                device_does_nothing);
}

}  // namespace

void console_start() {
    // The grid is the platform's to show from here on; it sets the grid's size.
    platform::open_terminal(console_screen);
    take_window(console_screen.columns, console_screen.rows);
    console.text_attribute = starting_attribute;
    take_screen(console_screen.columns, console_screen.rows);
    console.break_pending = 0;
    console.pending_scan_code = 0;
    platform::watch_break_key(&console.break_pending);
    bind_streams();
}
