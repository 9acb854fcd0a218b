// The grid's cells as console cells: the glyphs of code page 852 in UTF-16 and the
// attribute as the console's, without the blink it does not have.

#include "windows/cells.h"

#include <gtest/gtest.h>

#include "windows/state.h"

namespace {

TEST(ConsoleCells, AttributesAreTheConsolesOwnWithoutBlink) {
    // Yellow on blue, as the console names it.
    EXPECT_EQ(windows::console_attribute(0x1E),
              FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE);
    // Light blue on black, blinking: the blink bit would be a bright background.
    EXPECT_EQ(windows::console_attribute(0x89), FOREGROUND_BLUE | FOREGROUND_INTENSITY);
    EXPECT_EQ(windows::console_attribute(0xFF), 0x7F);
    EXPECT_EQ(windows::console_attribute(0x70),
              BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE);
}

TEST(ConsoleCells, RowsCarryTheCodePagesGlyphsInUtf16) {
    windows::fill_glyphs();
    const platform::Cell row[] = {{0xC4, 0x09}, {0xDA, 0x09}, {'H', 0x8E},
                                  {0xEC, 0x07}, {0x00, 0x07}, {0x01, 0x40}};
    CHAR_INFO cells[std::size(row)];
    windows::fill_cell_row(row, std::size(row), windows::state.glyphs, cells);
    const wchar_t glyphs[] = {L'─', L'┌', L'H', L'ý', L' ', L'☺'};
    const WORD attributes[] = {0x09, 0x09, 0x0E, 0x07, 0x07, 0x40};
    for (std::size_t column = 0; column < std::size(row); ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(cells[column].Char.UnicodeChar, glyphs[column]);
        EXPECT_EQ(cells[column].Attributes, attributes[column]);
    }
}

}  // namespace
