#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// What the demonstration's screen is in every language: its size, its places and how one
// follows from a text, and the tank figure with its labels H and V, byte for byte in code
// page 852. Each comment shows a text as it looks on the screen. The words are each
// language's script (script.h).
namespace texts {

// A cell of the screen, (column, row) counted from (1,1) at the top left.
struct Place {
    std::uint8_t column;
    std::uint8_t row;
};

inline constexpr std::uint8_t screen_columns = 80;
inline constexpr std::uint8_t screen_rows = 25;

// The cell `gap` columns after the last cell of `text` written from `place`.
constexpr Place after(Place place, std::string_view text, std::uint8_t gap = 0) {
    return {static_cast<std::uint8_t>(place.column + text.size() + gap), place.row};
}

constexpr std::uint8_t leading_blanks(std::string_view text) {
    return static_cast<std::uint8_t>(text.find_first_not_of(' '));
}

// The tank seen from the side, one text for each screen row from the figure's origin down:
// lid, walls and bottom, the liquid, the dimension line of H with its label box, and the
// outlet pipe bending down.
inline constexpr Place figure_origin{52, 5};
inline constexpr std::array<std::string_view, 10> tank_rows = {
    // Row 5: " ┌──────────┬────┐   "
    " \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF   ",
    // Row 6: " |          |    |   "
    " |          |    |   ",
    // Row 7: " |▒▒▒▒▒▒▒▒▒▒|▒▒▒▒|    "
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1|\xB1\xB1\xB1\xB1|    ",
    // Row 8: " |▒▒▒▒▒▒▒▒▒┌┴┐▒▒▒|    "
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xDA\xC1\xBF\xB1\xB1\xB1|    ",
    // Row 9: " |▒▒▒▒▒▒▒▒▒   ▒▒▒|    "
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1   \xB1\xB1\xB1|    ",
    // Row 10: " |▒▒▒▒▒▒▒▒▒└┬┘▒▒▒|    "
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xC0\xC2\xD9\xB1\xB1\xB1|    ",
    // Row 11: " |▒▒▒▒▒▒▒▒▒▒|▒▒▒▒|    ", the same as row 7
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1|\xB1\xB1\xB1\xB1|    ",
    // Row 12: " |▒▒▒▒▒▒▒▒▒▒└────|════╗"
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xC0\xC4\xC4\xC4\xC4|\xCD\xCD\xCD\xCD\xBB",
    // Row 13: " |▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒|    ║"
    " |\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1|    \xBA",
    // Row 14: " └───────────────┘    ║"
    " \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9    \xBA",
};

// A cell of the figure: an index into tank_rows and one into that row's text.
struct FigureCell {
    std::size_t row;
    std::size_t column;
};

constexpr Place place_of(FigureCell cell) {
    return {static_cast<std::uint8_t>(figure_origin.column + cell.column),
            static_cast<std::uint8_t>(figure_origin.row + cell.row)};
}

constexpr char cell_text(FigureCell cell) {
    return tank_rows[cell.row][cell.column];
}

constexpr bool figure_fits() {
    for (std::string_view row : tank_rows)
        if (figure_origin.column + row.size() > screen_columns) return false;
    return true;
}
// A row that reached the last column would wrap; the last row's line end takes the cursor
// to the row under the figure, which must not scroll the screen.
static_assert(figure_fits(), "no row of the figure reaches the last column");
static_assert(figure_origin.row + tank_rows.size() <= screen_rows,
              "the figure's last line end stays on the screen");

// H stands in the label box on the dimension line: under the "┴" of the box's top "┌┴┐",
// above the "┬" of its bottom "└┬┘".
inline constexpr char h_label = 'H';
inline constexpr std::string_view label_box_top = "\xDA\xC1\xBF";
inline constexpr std::string_view label_box_bottom = "\xC0\xC2\xD9";
inline constexpr std::size_t label_box_top_row = 3;
inline constexpr FigureCell h_label_cell{label_box_top_row + 1,
                                         tank_rows[label_box_top_row].find(label_box_top) + 1};
static_assert(tank_rows[label_box_top_row].find(label_box_top) != std::string_view::npos);
static_assert(tank_rows[h_label_cell.row + 1].substr(h_label_cell.column - 1, 3) ==
                  label_box_bottom,
              "the label box closes under H");
static_assert(tank_rows[h_label_cell.row].substr(h_label_cell.column - 1, 3) == "   ",
              "H goes in the box's blank middle, between blanks");
inline constexpr Place h_label_place = place_of(h_label_cell);

// V stands in the last cell of the row above the pipe, over the pipe's last "═" before it
// bends down.
inline constexpr char v_label = 'V';
inline constexpr std::size_t pipe_row = 7;
inline constexpr FigureCell v_label_cell{pipe_row - 1, tank_rows[pipe_row - 1].size() - 1};
static_assert(cell_text(v_label_cell) == ' ', "V goes in a blank cell");
static_assert(tank_rows[pipe_row].substr(v_label_cell.column, 2) == "\xCD\xBB",
              "V stands over the pipe's end, where it bends");
inline constexpr Place v_label_place = place_of(v_label_cell);

}  // namespace texts
