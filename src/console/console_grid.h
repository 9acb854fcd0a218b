#pragma once

// Cell access shared by the console's drawing operations.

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

// Blanks columns left..right of one row in the current text attribute.
inline void blank_row(std::uint16_t row, std::uint16_t left, std::uint16_t right) {
    for (std::uint16_t column = left; column <= right; ++column) {
        cell_at(column, row) = {blank_byte, console.text_attribute};
    }
    mark_cells_changed(row, left, right);
}
