// The cells back end: each changed row written with one WriteConsoleOutputW, from its first
// differing cell to its last among those marked, and the cursor placed only when it moved.

#include "windows/cells.h"

#include <algorithm>

#include "terminal/code_page.h"
#include "terminal/differing_cells.h"
#include "windows/state.h"

namespace windows {
namespace {

constexpr wchar_t bell[] = L"\a";

bool same(const CHAR_INFO& a, const CHAR_INFO& b) {
    return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

CHAR_INFO* shown_row(std::uint16_t row) {
    return state.shown.cells + static_cast<std::size_t>(row) * platform::max_columns;
}

// One call for the run from the first cell of `marked` that differs to the last, or none.
void write_row(std::uint16_t row, platform::ColumnSpan marked) {
    const platform::Screen& screen = *session.screen;
    CHAR_INFO line[platform::max_columns];
    fill_cell_row(screen.cells + static_cast<std::size_t>(row) * screen.columns + marked.first,
                  marked.end - marked.first, state.glyphs, line + marked.first);
    CHAR_INFO* shown = shown_row(row);
    const platform::ColumnSpan differing =
        state.shown.known ? terminal::differing_cells(shown, line, marked, same) : marked;
    if (differing.first == differing.end) return;
    const SHORT top = static_cast<SHORT>(state.window_top + row);
    SMALL_RECT area{static_cast<SHORT>(state.window_left + differing.first), top,
                    static_cast<SHORT>(state.window_left + differing.end - 1), top};
    const COORD size{static_cast<SHORT>(differing.end - differing.first), 1};
    WriteConsoleOutputW(state.output, line + differing.first, size, COORD{0, 0}, &area);
    std::copy(line + differing.first, line + differing.end, shown + differing.first);
}

void place_cursor(std::uint16_t columns, std::uint16_t rows) {
    const platform::Screen& screen = *session.screen;
    ShownCells& shown = state.shown;
    const std::uint16_t column = std::min<std::uint16_t>(screen.cursor_column, columns - 1);
    const std::uint16_t row = std::min<std::uint16_t>(screen.cursor_row, rows - 1);
    if (shown.cursor_known && shown.cursor_column == column && shown.cursor_row == row) return;
    SetConsoleCursorPosition(state.output, COORD{static_cast<SHORT>(state.window_left + column),
                                                 static_cast<SHORT>(state.window_top + row)});
    shown.cursor_known = true;
    shown.cursor_column = column;
    shown.cursor_row = row;
}

}  // namespace

void forget_shown() {
    state.shown.known = false;
    state.shown.cursor_known = false;
}

void fill_cell_row(const platform::Cell* cells, std::size_t count, const wchar_t glyphs[256],
                   CHAR_INFO* out) {
    for (std::size_t column = 0; column < count; ++column) {
        out[column].Char.UnicodeChar = glyphs[cells[column].byte];
        out[column].Attributes = console_attribute(cells[column].attribute);
    }
}

void fill_glyphs() {
    for (unsigned byte = 0; byte < 256; ++byte)
        state.glyphs[byte] =
            static_cast<wchar_t>(terminal::code_page_852_glyph(static_cast<std::uint8_t>(byte)));
}

// A window that changed size or place shows none of the grid for certain any more. A grid
// scrolled or cleared as a whole is compared in every cell; otherwise the cells it marks
// are enough.
void present_cells() {
    if (measure_window()) forget_shown();
    platform::Screen& screen = *session.screen;
    if (session.bell_pending) {
        DWORD written = 0;
        WriteConsoleW(state.output, bell, 1, &written, nullptr);
        session.bell_pending = false;
    }
    const std::uint16_t columns = std::min(screen.columns, state.window_columns);
    const std::uint16_t rows = std::min(screen.rows, state.window_rows);
    const bool every_cell =
        !state.shown.known || screen.pending_scrolls != 0 || screen.clear_pending;
    for (std::uint16_t row = 0; row < rows; ++row) {
        write_row(row, every_cell ? platform::ColumnSpan{0, columns}
                                  : terminal::within(screen.changed[row], columns));
    }
    state.shown.known = true;
    place_cursor(columns, rows);
    platform::clear_marks(screen);
}

}  // namespace windows
