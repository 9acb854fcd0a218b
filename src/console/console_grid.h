#pragma once

// Cell access shared by the console's drawing operations.

#include <algorithm>
#include <cstdint>

#include "console/console.h"

inline constexpr std::uint8_t blank_byte = 32;

inline platform::Cell& cell_at(std::uint16_t column, std::uint16_t row) {
    return console_screen.cells[row * console_screen.columns + column];
}

// Every write to cells marks them, so that the next present looks at those alone: columns
// left..right of one row.
inline void mark_cells_changed(std::uint16_t row, std::uint16_t left, std::uint16_t right) {
    platform::mark_changed(console_screen, row, left, right + 1);
}

// Blanks columns left..right of one row in the current text attribute, unmarked.
inline void blank_cells(std::uint16_t row, std::uint16_t left, std::uint16_t right) {
    std::fill(&cell_at(left, row), &cell_at(right, row) + 1,
              platform::Cell{blank_byte, console.text_attribute});
}

inline void blank_row(std::uint16_t row, std::uint16_t left, std::uint16_t right) {
    blank_cells(row, left, right);
    mark_cells_changed(row, left, right);
}
