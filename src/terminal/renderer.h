#pragma once

// The console's grid drawn on an ECMA-48 terminal. The renderer keeps what it has told the
// terminal (its cells, its cursor, its pen, or "unknown" where it cannot be sure) and sends
// only what differs, with the shortest cursor motion and colour changes only where the pen
// changes. Pure: it appends bytes to a buffer and never touches a device.

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "terminal/glyphs.h"

namespace terminal {

// Where rendered bytes go: a platform's write, and what that write needs to find its device.
struct ByteSink {
    void* context;
    void (*send)(void* context, const std::uint8_t* bytes, std::size_t count);
};

// A buffer of fixed capacity owned by its user, sent whole to its sink when a piece no longer
// fits, so that a frame goes out in as few writes as the capacity allows.
struct OutputBuffer {
    std::uint8_t* bytes;
    std::size_t capacity;
    std::size_t length;
    ByteSink sink;
};

// A cell as the terminal is known to show it.
struct ViewCell {
    std::uint8_t byte;
    std::uint8_t attribute;
    bool known;
};

// What the terminal shows, as far as the renderer knows: cells by the grid's coordinates
// (view_index), the cursor and the pen.
struct TerminalView {
    // The terminal's own current size, which may differ from the grid's after a resize.
    std::uint16_t columns;
    std::uint16_t rows;
    bool cursor_known;
    std::uint16_t cursor_column;
    std::uint16_t cursor_row;
    bool pen_known;
    std::uint8_t pen;
    // The record was forgotten: the next render erases the terminal before it draws.
    bool erase_due;
    // No colour is ever sent, so the terminal shows its own (NO_COLOR). The pen and the cells
    // still record the grid's attributes, so that what is drawn, and when, stays the same.
    // Kept by forget_view.
    bool colourless;
    ViewCell cells[platform::max_columns * platform::max_rows];
};

// Where the cell at (column, row) is in `cells`: rows as wide as the terminal, so that what a
// present reads lies close together, and the record is laid out anew when it is forgotten.
inline std::size_t view_index(const TerminalView& view, std::uint16_t column, std::uint16_t row) {
    return std::size_t{row} * view.columns + column;
}

// Forgets everything the terminal shows, so that the next render erases it and repaints the
// whole grid (as far as it fits a terminal of the given size). Only the cells of that size
// are forgotten: no render reads beyond them until the next forget_view.
void forget_view(TerminalView& view, std::uint16_t columns, std::uint16_t rows);

// Appends what brings the terminal from the view to the grid: first an erase where the grid
// was cleared or the view forgotten, or else the grid's pending scrolls; then every cell that
// differs in row-major order, then the cursor. Only the cells the grid marks as changed are
// compared, unless the record was forgotten since the grid's last clear or has scrolled.
// Never addresses a cell outside both the grid and the terminal. Leaves the grid's marks as
// they are: present_screen clears them.
void render_screen(TerminalView& view, const platform::Screen& screen, const GlyphTable& glyphs,
                   OutputBuffer& output);

// Everything a platform sends at a present: the bell first if one rang, then what brings the
// terminal up to date with the grid; then the grid's marks are cleared.
void present_screen(TerminalView& view, platform::Screen& screen, const GlyphTable& glyphs,
                    bool ring_bell, OutputBuffer& output);

// Pen reset and cursor shown: how the terminal is left on every way out. A signal handler,
// which may not render, sends this alone.
inline constexpr char leave_sequence[] = "\x1b[m\x1b[?25h";
inline constexpr std::size_t leave_length = sizeof leave_sequence - 1;

// The last present, and the terminal left as its user had it, in one output: a cursor move
// with nothing written after it reaches the terminal only with a present, and a way out may
// come before the next one. The pen is unknown afterwards.
void leave_screen(TerminalView& view, platform::Screen& screen, const GlyphTable& glyphs,
                  bool ring_bell, OutputBuffer& output);

void append_bytes(OutputBuffer& output, const std::uint8_t* bytes, std::size_t count);
// Sends what the buffer holds, if anything, and empties it.
void send_buffered(OutputBuffer& output);

}  // namespace terminal
