/*
 * Checks the state that console_start leaves behind, then clear_window, move_cursor and the two
 * colour setters, each through the console's fields and the grid. The fixture's start call resets
 * the platform, sets the terminal size and starts the runtime and the console in that order; tests
 * that need another size call it again after SetUp. Window edges in `console` count from 0, while
 * the arguments of move_cursor and the positions that cursor() returns count from 1. Tables cover
 * start sizes, cursor targets and sequences of colour changes, and single tests cover how these
 * combine with drawing.
 */
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "support/table_case.h"

namespace {

using WindowTest = ConsoleTest;

// ---- console_start --------------------------------------------------------------------

struct StartCase {
    std::uint16_t columns;
    std::uint16_t rows;
    // The last column counted from 0, so 79 for 80 columns. It is a byte, and 256 columns give
    // 255, the largest value it can hold.
    std::uint8_t right;
    std::uint8_t bottom;
};

void PrintTo(const StartCase& c, std::ostream* out) {
    table_case::print(out, c.columns, c.rows, c.right, c.bottom);
}

class StartSizes : public WindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartSizes, TheWindowIsTheWholeScreen) {
    const StartCase& c = GetParam();
    // SetUp has already started the console once; these leftovers show that another start clears
    // them instead of relying on fresh memory.
    console.break_pending = 1;
    console.pending_scan_code = 72;
    start(c.columns, c.rows);

    EXPECT_EQ(console.window_left, 0);
    EXPECT_EQ(console.window_top, 0);
    EXPECT_EQ(console.window_right, c.right);
    EXPECT_EQ(console.window_bottom, c.bottom);
    EXPECT_EQ(console.text_attribute, 7);
    EXPECT_EQ(console.break_pending, 0);
    EXPECT_EQ(console.pending_scan_code, 0);
    EXPECT_EQ(console_screen.columns, c.columns);
    EXPECT_EQ(console_screen.rows, c.rows);
    EXPECT_EQ(cursor(), (Position{1, 1}));
    // ASSERT rather than EXPECT, so that a bad start reports its first wrong row and not up to 256
    // of them.
    for (int y = 1; y <= c.rows; ++y)
        ASSERT_TRUE(row_blank(y, 7)) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(Terminals, StartSizes,
                         ::testing::Values(StartCase{80, 25, 79, 24}, StartCase{40, 25, 39, 24},
                                           StartCase{80, 24, 79, 23}, StartCase{132, 50, 131, 49},
                                           StartCase{256, 256, 255, 255}));

// Compares the addresses of the handlers. Output has console_write both as transfer and as flush,
// while input reads in transfer alone and its flush does nothing.
TEST_F(WindowTest, StartBindsBothStreamsToTheConsole) {
    EXPECT_EQ(standard_input.mode, StreamMode::input);
    EXPECT_EQ(standard_input.transfer, &console_read_line);
    EXPECT_EQ(standard_input.flush, &device_does_nothing);
    EXPECT_EQ(standard_input.close, &device_does_nothing);
    EXPECT_EQ(standard_output.mode, StreamMode::output);
    EXPECT_EQ(standard_output.transfer, &console_write);
    EXPECT_EQ(standard_output.flush, &console_write);
    EXPECT_EQ(standard_output.close, &device_does_nothing);
    EXPECT_TRUE(memory_platform::record().terminal_open);
}

TEST_F(WindowTest, StartWatchesTheBreakKey) {
    // The break comes from the platform, not from setting break_pending by hand, so this fails
    // unless the start has connected the two.
    memory_platform::queue_break();
    EXPECT_EQ(status_of([] { read_key(); }), 255);
}

// ---- clear_window ---------------------------------------------------------------------

TEST_F(WindowTest, ClearWindowBlanksEveryCellInTheCurrentAttributeAndHomesTheCursor) {
    // Puts the cursor and some cells out of their start state, so that a clear that did nothing
    // could not pass.
    move_cursor(30, 20);
    draw("some text");
    set_background(1);
    set_foreground(14);

    clear_window();

    for (int y = 1; y <= 25; ++y)
        ASSERT_TRUE(row_blank(y, 0x1E)) << "row " << y;
    EXPECT_EQ(cursor(), (Position{1, 1}));
    // Reported, so that the terminal is erased rather than sent every blank.
    EXPECT_TRUE(console_screen.clear_pending);
    EXPECT_EQ(console_screen.cleared_attribute, 0x1E);
}

TEST_F(WindowTest, ClearWindowOnABlackBackgroundIsAllBlackWhateverTheForeground) {
    // Background 3 comes first so that the later 0 has bits to remove. The attribute ends as 12:
    // background 0, with the foreground kept in the blanks, where it does not show.
    set_background(3);
    set_foreground(12);
    set_background(0);
    clear_window();
    for (int y = 1; y <= 25; ++y)
        ASSERT_TRUE(row_blank(y, 12)) << "row " << y;
}

// ---- move_cursor ----------------------------------------------------------------------

struct MoveCase {
    const char* name;
    std::uint16_t columns;
    std::uint16_t rows;
    // The window's top-left cell, counted from 0, where a case needs it away from (0,0).
    std::uint8_t window_left;
    std::uint8_t window_top;
    // The target as passed to move_cursor: counted from 1, relative to the window's corner.
    std::uint8_t x;
    std::uint8_t y;
    // Where the cursor ends, counted from the screen's top left; from (3,4) when it stays.
    Position to;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    table_case::print(out, c.name, c.columns, c.rows, c.window_left, c.window_top, c.x, c.y, c.to);
}

// The sum cases sit on the edge of a byte. With the window at column 10, x = 246 gives 10 + 246 -
// 1 = 255, the last column of 256; x = 247 gives 256, which cut to a byte would be 0 and look like
// a valid column, so the move must be refused. Rows are tested the same way.
const MoveCase move_cases[] = {
    {"top_left", 80, 25, 0, 0, 1, 1, {1, 1}},
    {"bottom_right", 80, 25, 0, 0, 80, 25, {80, 25}},
    {"middle", 80, 25, 0, 0, 43, 17, {43, 17}},
    {"column_0", 80, 25, 0, 0, 0, 5, {3, 4}},
    {"row_0", 80, 25, 0, 0, 5, 0, {3, 4}},
    {"column_81", 80, 25, 0, 0, 81, 5, {3, 4}},
    {"row_26", 80, 25, 0, 0, 10, 26, {3, 4}},
    {"both_255", 80, 25, 0, 0, 255, 255, {3, 4}},
    {"column_52_of_40", 40, 25, 0, 0, 52, 5, {3, 4}},
    {"column_40_of_40", 40, 25, 0, 0, 40, 5, {40, 5}},
    {"row_24_of_24", 80, 24, 0, 0, 1, 24, {1, 24}},
    {"row_25_of_24", 80, 24, 0, 0, 1, 25, {3, 4}},
    {"offset_window", 80, 25, 10, 2, 1, 1, {11, 3}},
    {"column_sum_255", 256, 25, 10, 0, 246, 1, {256, 1}},
    {"column_sum_past_255", 256, 25, 10, 0, 247, 1, {3, 4}},
    {"row_sum_255", 80, 256, 0, 10, 1, 246, {1, 256}},
    {"row_sum_past_255", 80, 256, 0, 10, 1, 247, {3, 4}},
};

class MoveCursorTable : public WindowTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCursorTable, MovesOnlyInsideTheWindow) {
    const MoveCase& c = GetParam();
    start(c.columns, c.rows);
    // Must come before the window is shifted, so that the fallback place (3,4) is the same in
    // every case.
    move_cursor(3, 4);
    // Only the top-left corner moves; the right and bottom edges stay where the start put them, at
    // the screen's last column and row.
    console.window_left = c.window_left;
    console.window_top = c.window_top;

    move_cursor(c.x, c.y);

    EXPECT_EQ(cursor(), c.to);
}

INSTANTIATE_TEST_SUITE_P(Targets, MoveCursorTable, ::testing::ValuesIn(move_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, TextAfterAMoveOutsideTheWindowIsDrawnAtTheOldPlace) {
    start(40, 25);
    move_cursor(7, 9);
    // Column 52 does not exist on 40 columns. The move is dropped whole: the valid row 5 is not
    // taken either, so the text goes to (7,9).
    move_cursor(52, 5);
    write_statement("here");
    EXPECT_EQ(row_text(9, 7, 4), "here");
    EXPECT_TRUE(row_blank(5, 7));
}

// ---- colours --------------------------------------------------------------------------

enum class Layer { foreground, background };

struct ColourStep {
    Layer layer;
    std::uint8_t colour;
};

// Used when GoogleTest prints the elements of ColourCase::steps. The cast is needed because a
// std::uint8_t would be streamed as a character.
void PrintTo(const ColourStep& step, std::ostream* out) {
    *out << (step.layer == Layer::foreground ? "foreground " : "background ")
         << static_cast<int>(step.colour);
}

struct ColourCase {
    const char* name;
    // Applied in order, starting from attribute 7; an empty list checks the start attribute
    // itself.
    std::vector<ColourStep> steps;
    std::uint8_t attribute;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    table_case::print(out, c.name, c.steps, table_case::hex(c.attribute));
}

// The low four bits hold the foreground, the next three the background and the top bit blinking. A
// foreground above 15 blinks: 16 keeps colour 0 and gives 0x80. A background keeps its low three
// bits, so 9 becomes 1 and gives 0x17. In foreground_keeps_background the attribute goes 0x47,
// 0x42 and then, as 137 is 9 with blinking, 0xC9.
const ColourCase colour_cases[] = {
    {"start", {}, 0x07},
    {"yellow", {{Layer::foreground, 14}}, 0x0E},
    {"foreground_16_is_black_blinking", {{Layer::foreground, 16}}, 0x80},
    {"foreground_142_is_yellow_blinking", {{Layer::foreground, 142}}, 0x8E},
    {"foreground_255_is_white_blinking", {{Layer::foreground, 255}}, 0x8F},
    {"foreground_15_stops_blinking", {{Layer::foreground, 142}, {Layer::foreground, 15}}, 0x0F},
    {"background_9_is_blue", {{Layer::background, 9}}, 0x17},
    {"background_255_is_light_grey", {{Layer::background, 255}}, 0x77},
    {"background_0_keeps_blink", {{Layer::foreground, 130}, {Layer::background, 0}}, 0x82},
    {"foreground_keeps_background",
     {{Layer::background, 4}, {Layer::foreground, 2}, {Layer::foreground, 137}},
     0xC9},
    {"background_keeps_foreground",
     {{Layer::foreground, 9}, {Layer::background, 6}, {Layer::background, 2}},
     0x29},
};

class ColourTable : public WindowTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTable, SetsTheBitsOfTheTextAttribute) {
    for (const ColourStep& step : GetParam().steps) {
        if (step.layer == Layer::foreground) {
            set_foreground(step.colour);
        } else {
            set_background(step.colour);
        }
    }
    // Compares the whole byte, so a setter that disturbs the other layer's bits fails too.
    EXPECT_EQ(console.text_attribute, GetParam().attribute);
}

INSTANTIATE_TEST_SUITE_P(Steps, ColourTable, ::testing::ValuesIn(colour_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ColoursApplyToWhatIsDrawnNextOnly) {
    draw("a");
    set_foreground(4);
    set_background(1);
    draw("b");
    // Drawn before the colours changed, so it must keep 7; 'b' gets 1 * 16 + 4 = 0x14, and the
    // cell after it, never drawn, stays at 7.
    EXPECT_EQ(cell(1, 1).attribute, 0x07);
    EXPECT_EQ(cell(2, 1).attribute, 0x14);
    EXPECT_EQ(cell(3, 1).attribute, 0x07);
}

}  // namespace
