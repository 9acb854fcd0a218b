#pragma once

// A whole terminal screen as the tests see it: a character, a foreground and a background
// colour per cell, and the cursor. Expected screens are kept as readable fixture files:
//
//   # comment lines start with '#'
//   size 80 25
//   cursor 26 24
//   text
//   |...one line per row, exactly `columns` characters of UTF-8 between the bars...|
//   foreground
//   |...one colour per cell: a PC colour number as a hex digit, '.' for the default...|
//   background
//   |...the same for the background...|

#include <string>
#include <vector>

namespace harness {

// A PC text palette colour 0-15; the terminal's own default colour; or anything else.
inline constexpr int default_colour = -1;
inline constexpr int foreign_colour = -2;

struct ScreenCell {
    char32_t ch = U' ';
    int fg = default_colour;
    int bg = default_colour;

    bool operator==(const ScreenCell&) const = default;
};

// 1-based, from the top left.
struct ScreenPosition {
    int column = 1;
    int row = 1;

    bool operator==(const ScreenPosition&) const = default;
};

struct ScreenImage {
    int columns = 0;
    int rows = 0;
    ScreenPosition cursor;
    std::vector<ScreenCell> cells;  // row by row

    ScreenImage() = default;
    ScreenImage(int columns, int rows);
    ScreenCell& at(int column, int row);
    const ScreenCell& at(int column, int row) const;
};

// Throws std::runtime_error naming the file and line when the file is not a valid fixture.
ScreenImage load_screen_fixture(const std::string& path);
// The fixture format of an image: what a failing test prints, and how a new fixture starts.
std::string format_screen(const ScreenImage& image);
// How cells are compared: exactly (character, foreground, background), or as a viewer sees
// them, where a blank shows nothing of its foreground except under the cursor.
enum class CellMatch { exact, as_seen };

// One line per differing cell ("(col,row): expected ..., got ..."), then the cursor. With
// rows given, only those rows (1-based) are compared, and the cursor is not.
std::vector<std::string> compare_screens(const ScreenImage& expected, const ScreenImage& actual,
                                         CellMatch match = CellMatch::exact);
std::vector<std::string> compare_rows(const ScreenImage& expected, const ScreenImage& actual,
                                      const std::vector<int>& rows,
                                      CellMatch match = CellMatch::exact);

}  // namespace harness
