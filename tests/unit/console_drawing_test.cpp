/*
 * Checks what drawing bytes does to the console's grid, cursor, scroll counter and beeps, then
 * whether the cells it changes reach the terminal, and last how text written to standard_output
 * gets drawn. ConsoleTest starts a fresh 80x25 console before a test, so expected counts are
 * absolute unless the test takes a starting value itself. Two tables feed parameterised suites:
 * DrawCase goes through draw_char, and MarkCase supplies an operation run between two presents.
 * The other tests are single scenarios that place the cursor, draw or write, and read the result
 * back through the fixture's 1-based helpers.
 */
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "support/table_case.h"

namespace {

using DrawingTest = ConsoleTest;

struct DrawCase {
    const char* name;
    std::uint8_t byte;
    Position from;
    Position to;
    // False also means that the cell at `from` must still be the blank that the start left there.
    bool fills_cell;
    int scrolls;
};

void PrintTo(const DrawCase& c, std::ostream* out) {
    table_case::print(out, c.name, c.byte, c.from, c.to, c.fills_cell, c.scrolls);
}

// On the 80x25 window. A glyph's cell is checked at `from`; after a scroll it has moved one
// row up.
const DrawCase draw_cases[] = {
    {"bell", 7, {10, 5}, {10, 5}, false, 0},
    {"backspace", 8, {10, 5}, {9, 5}, false, 0},
    {"backspace_in_left_column", 8, {1, 5}, {1, 5}, false, 0},
    {"line_feed_keeps_column", 10, {10, 5}, {10, 6}, false, 0},
    {"line_feed_on_bottom_row", 10, {10, 25}, {10, 25}, false, 1},
    {"carriage_return_keeps_row", 13, {10, 5}, {1, 5}, false, 0},
    {"letter", 'A', {10, 5}, {11, 5}, true, 0},
    {"tab_is_a_glyph", 9, {10, 5}, {11, 5}, true, 0},
    {"form_feed_is_a_glyph", 12, {10, 5}, {11, 5}, true, 0},
    {"escape_is_a_glyph", 27, {10, 5}, {11, 5}, true, 0},
    {"byte_0_is_a_glyph", 0, {10, 5}, {11, 5}, true, 0},
    {"code_page_letter", 0xE7, {10, 5}, {11, 5}, true, 0},
    {"right_column_wraps", 'A', {80, 5}, {1, 6}, true, 0},
    {"bottom_row_right_column_scrolls", 'A', {80, 25}, {1, 25}, true, 1},
    {"bottom_row_left_column", 'A', {1, 25}, {2, 25}, true, 0},
};

// ConsoleTest is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DrawCharTable : public DrawingTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawCharTable, MovesTheCursorAndFillsTheCell) {
    const DrawCase& c = GetParam();
    // Differs from the start attribute 7, so a cell found with 14 was written by the draw below
    // and one found with 7 was not.
    set_foreground(14);
    move_cursor(static_cast<std::uint8_t>(c.from.x), static_cast<std::uint8_t>(c.from.y));

    draw_char(c.byte);

    EXPECT_EQ(cursor(), c.to);
    EXPECT_EQ(console_screen.pending_scrolls, c.scrolls);
    EXPECT_EQ(memory_platform::record().beeps, c.byte == 7 ? 1 : 0);
    // A glyph at (80,25) scrolls at once, so with scrolls = 1 it is looked for at (80,24).
    const platform::Cell& drawn = cell(c.from.x, c.from.y - c.scrolls);
    if (c.fills_cell) {
        EXPECT_EQ(drawn.byte, c.byte);
        EXPECT_EQ(drawn.attribute, 14);
    } else {
        // For a line feed on the bottom row this is the old row 25, now row 24: it keeps attribute
        // 7 although the colour was changed before the scroll.
        EXPECT_EQ(drawn.byte, 32);
        EXPECT_EQ(drawn.attribute, 7);
    }
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Bytes, DrawCharTable, ::testing::ValuesIn(draw_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, EveryByteButTheFourControlsIsAGlyph) {
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 7 || byte == 8 || byte == 10 || byte == 13) continue;
        // Back to the same cell for each byte: a byte that drew nothing would leave the glyph of
        // the one before it, and the comparison would fail.
        move_cursor(40, 12);
        draw_char(static_cast<std::uint8_t>(byte));
        ASSERT_EQ(cell(40, 12).byte, byte);
        ASSERT_EQ(cursor(), (Position{41, 12})) << "byte " << byte;
    }
    EXPECT_EQ(memory_platform::record().beeps, 0);
}

TEST_F(DrawingTest, ScrollingMovesEveryRowUpAndBlanksTheBottomRowInTheCurrentAttribute) {
    for (int y = 1; y <= 25; ++y) {
        move_cursor(1, static_cast<std::uint8_t>(y));
        // Gives each row its own letter in column 1, from 'A' in row 1 to 'Y' in row 25, so that a
        // row moved to the wrong place shows.
        draw_char(static_cast<std::uint8_t>('A' + y - 1));
    }
    // Set only after the letters are drawn: the moved rows must keep 7, and just the new bottom
    // row takes 1 * 16 + 14 = 0x1E.
    set_background(1);
    set_foreground(14);
    move_cursor(5, 25);

    // The carriage return only takes the cursor to column 1; it is the line feed on row 25 that
    // scrolls.
    draw("\r\n");

    for (int y = 1; y <= 24; ++y) {
        // Row y now holds what was in row y + 1: 'B' in row 1, 'Y' in row 24.
        EXPECT_EQ(cell(1, y).byte, 'A' + y) << "row " << y;
        EXPECT_EQ(cell(1, y).attribute, 7) << "row " << y;
    }
    EXPECT_TRUE(row_blank(25, 0x1E));
    EXPECT_EQ(cursor(), (Position{1, 25}));
    EXPECT_EQ(console_screen.pending_scrolls, 1);
}

TEST_F(DrawingTest, AByteInTheBottomRightCellScrollsAtOnce) {
    move_cursor(79, 25);
    set_foreground(2);
    draw("xy");

    // 'x' went to (79,25) and 'y' to (80,25); the scroll after 'y' took both to row 24 without
    // waiting for another byte.
    EXPECT_EQ(row_text(24, 79), "xy");
    EXPECT_EQ(cell(80, 24).attribute, 2);
    EXPECT_TRUE(row_blank(25, 2));
    EXPECT_EQ(cursor(), (Position{1, 25}));
    EXPECT_EQ(console_screen.pending_scrolls, 1);
}

TEST_F(DrawingTest, EveryScrollIsCountedForTheTerminal) {
    move_cursor(1, 24);
    // The first line feed only moves from row 24 to row 25; the other two scroll.
    draw("\n\n\n");
    EXPECT_EQ(console_screen.pending_scrolls, 2);
}

TEST_F(DrawingTest, WritingTheWholeScreenFromTheTopLeftScrollsOnce) {
    const std::string line(80, '=');
    clear_window();
    for (int y = 1; y <= 25; ++y)
        draw(line);

    // 25 lines of 80 make 2000 glyphs, exactly the screen. Only the last one, at (80,25), scrolls,
    // which leaves 24 full rows and a blank one.
    EXPECT_EQ(console_screen.pending_scrolls, 1);
    EXPECT_EQ(row_text(1), line);
    EXPECT_EQ(row_text(24), line);
    EXPECT_TRUE(row_blank(25, 7));
}

TEST_F(DrawingTest, ANarrowWindowWrapsAtItsOwnRightColumn) {
    // Starts again over the 80x25 console of SetUp, so 'b' lands in column 40, the last one, and
    // 'c' wraps to (1,4).
    start(40, 25);
    move_cursor(39, 3);
    draw("abc");
    EXPECT_EQ(row_text(3, 39), "ab");
    EXPECT_EQ(row_text(4, 1, 1), "c");
    EXPECT_EQ(cursor(), (Position{2, 4}));
}

// ---- What the next present looks at ----------------------------------------------------

struct MarkCase {
    const char* name;
    // A plain function pointer, which a lambda converts to only as long as it captures nothing.
    void (*operation)();
};

// Leaves the operation out, since its address would change from build to build.
void PrintTo(const MarkCase& c, std::ostream* out) {
    table_case::print(out, c.name);
}

// Stands in for ConsoleTest::draw, a protected member that the lambdas of the table below cannot
// reach.
void draw_bytes(std::string_view bytes) {
    for (char byte : bytes)
        draw_char(static_cast<std::uint8_t>(byte));
}

// Each changes cells of rows the present before it had shown, on a screen with text on
// every row, so that a cell left unmarked would keep its old text on the terminal.
const MarkCase mark_cases[] = {
    {"a_glyph", [] { draw_bytes("x"); }},
    {"a_glyph_wrapping_to_the_next_row",
     [] {
         // 'x' fills the last cell of row 3 and 'y' the first of row 4, so cells of two rows must
         // be marked.
         move_cursor(80, 3);
         draw_bytes("xy");
     }},
    {"a_scroll",
     [] {
         move_cursor(1, 25);
         draw_bytes("\n");
     }},
    {"a_glyph_in_the_bottom_right_cell",
     [] {
         move_cursor(80, 25);
         draw_bytes("x");
     }},
    {"a_clear",
     [] {
         // With a new background the clear also changes the cells that were blank already, not
         // just those with text.
         set_background(1);
         clear_window();
     }},
};

class MarkTable : public DrawingTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkTable, EveryCellAnOperationChangesIsMarkedForTheNextPresent) {
    for (int y = 1; y <= 25; ++y) {
        move_cursor(1, static_cast<std::uint8_t>(y));
        draw("row " + std::to_string(y));
    }
    move_cursor(10, 5);
    // Brings the terminal level with the grid, so that the second present has only the operation's
    // changes to send.
    platform::screen_ready();
    GetParam().operation();
    platform::screen_ready();
    EXPECT_EQ(memory_platform::record().unmarked_changes, 0);
    EXPECT_TRUE(memory_platform::terminal_shows_grid());
}

INSTANTIATE_TEST_SUITE_P(Operations, MarkTable, ::testing::ValuesIn(mark_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- console_write --------------------------------------------------------------------

TEST_F(DrawingTest, AnOutputStatementIsDrawnWhenItEndsWithOnePresent) {
    move_cursor(5, 3);
    // Taken as a starting value because the test wants the difference made by one statement.
    const int presents_before = memory_platform::record().presents;

    // 'c' overwrites 'b' after the backspace and the bell takes no cell, so the two texts together
    // show as "ac!" from column 5, with the cursor left in column 8.
    write_text(standard_output, "ab\bc", 0);
    write_text(standard_output, "\a!", 0);
    EXPECT_EQ(row_text(3, 5, 4), "    ") << "drawn before the statement ended";

    end_statement(standard_output);

    EXPECT_EQ(row_text(3, 5, 4), "ac! ");
    EXPECT_EQ(cursor(), (Position{8, 3}));
    EXPECT_EQ(memory_platform::record().beeps, 1);
    EXPECT_EQ(memory_platform::record().presents, presents_before + 1);
    EXPECT_TRUE(memory_platform::terminal_shows_grid());
    // The statement must leave the buffer empty, or the next one would draw this text again.
    EXPECT_EQ(standard_output.position, 0);
}

TEST_F(DrawingTest, ALineEndTakesTheCursorToTheNextRow) {
    move_cursor(5, 3);
    write_text(standard_output, "V=", 0);
    // No end_statement follows: the line end by itself must get the buffered text drawn.
    write_line_end(standard_output);

    EXPECT_EQ(row_text(3, 5, 2), "V=");
    EXPECT_EQ(cursor(), (Position{1, 4}));
}

TEST_F(DrawingTest, ATextLongerThanTheBufferIsDrawnWhole) {
    // Two different halves, so that a piece lost, repeated or out of order at a buffer boundary
    // changes the result. The 200 characters fill two rows and 40 columns of the third.
    const std::string text = std::string(100, 'a') + std::string(100, 'b');
    clear_window();
    write_statement(text);

    EXPECT_EQ(row_text(1) + row_text(2) + row_text(3, 1, 40), text);
    EXPECT_EQ(cursor(), (Position{41, 3}));
}

TEST_F(DrawingTest, ConsoleWriteChecksForABreakAfterDrawing) {
    move_cursor(1, 7);
    write_text(standard_output, "abc", 0);
    // Set while the text is still buffered: "abc" must appear first, then "^C" and a new line,
    // before the program ends with 255.
    console.break_pending = 1;

    EXPECT_EQ(status_of([] { end_statement(standard_output); }), 255);
    EXPECT_EQ(row_text(7, 1, 5), "abc^C");
    EXPECT_EQ(cursor(), (Position{1, 8}));
}

TEST_F(DrawingTest, ConsoleWriteChecksForABreakAlsoWithNothingToDraw) {
    console.break_pending = 1;
    // Calls console_write directly with nothing written, so an early return on an empty buffer
    // that skipped the break check would fail here.
    EXPECT_EQ(status_of([] { console_write(standard_output); }), 255);
}

}  // namespace
