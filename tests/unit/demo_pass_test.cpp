#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "outflow/demonstration.h"
#include "outflow/error_sites.h"
#include "outflow/languages.h"
#include "outflow/texts.h"
#include "runtime/runtime_start.h"
#include "support/memory_platform.h"
#include "support/table_case.h"

namespace {

using memory_platform::ProcessEnded;

// The run as the program makes it: start-up, then passes until the program ends. Returns the
// exit status.
int run_program_with_keys(const std::string& keys) {
    memory_platform::reset();
    memory_platform::queue_keys(keys);
    runtime_start();
    console_start();
    try {
        run_demonstration();
    } catch (const ProcessEnded& ended) {
        return ended.status;
    }
}

const platform::Cell& cell(int column, int row) {
    return console_screen.cells[(row - 1) * console_screen.columns + (column - 1)];
}

// The bytes of a row from `column` on, `count` cells.
std::string row_bytes(int row, int column, int count) {
    std::string bytes;
    for (int c = column; c < column + count; ++c)
        bytes += static_cast<char>(cell(c, row).byte);
    return bytes;
}

void expect_attribute(int row, int column, int count, std::uint8_t attribute) {
    for (int c = column; c < column + count; ++c) {
        EXPECT_EQ(cell(c, row).attribute, attribute) << "column " << c << " row " << row;
    }
}

constexpr std::uint8_t green = 0x02, red = 0x04, light_blue = 0x09, yellow = 0x0E;
constexpr std::uint8_t first_clear = 0x07;

TEST(PassOnTheGrid, DrawsTheWholeScreenScriptForH10) {
    ASSERT_EQ(run_program_with_keys("10\r2\r"), 0);

    EXPECT_EQ(row_bytes(1, 1, 50), std::string(21, ' ') + "Pou\xA7itie Bernoulliho rovnice:");
    expect_attribute(1, 1, 50, green);
    EXPECT_EQ(row_bytes(2, 1, 50), std::string(21, ' ') + std::string(29, '-'));
    expect_attribute(2, 1, 50, green);
    for (int i = 0; i < 10; ++i) {
        std::string text(texts::tank_rows[i]);
        // The labels sit on blank cells of the figure.
        if (i == 9 - 5) text[64 - 52] = 'H';
        if (i == 11 - 5) text[73 - 52] = 'V';
        EXPECT_EQ(row_bytes(5 + i, 52, static_cast<int>(text.size())), text) << "row " << 5 + i;
    }
    EXPECT_EQ(cell(64, 9).byte, 'H');
    EXPECT_EQ(cell(64, 9).attribute, green);
    EXPECT_EQ(cell(73, 11).byte, 'V');
    EXPECT_EQ(cell(73, 11).attribute, green);
    expect_attribute(5, 52, 21, light_blue);
    expect_attribute(12, 52, 23, light_blue);

    EXPECT_EQ(row_bytes(5, 1, 18), "Zadajte v\xEC\xE7ku H=10");
    expect_attribute(5, 1, 18, yellow);
    EXPECT_EQ(row_bytes(17, 1, 51), std::string(21, ' ') +
                                        "R\xEC"
                                        "chlos\x9C kvapaliny V=14.01 m/s");
    expect_attribute(17, 1, 42, green);
    expect_attribute(17, 43, 5, red);
    expect_attribute(17, 48, 4, green);
    EXPECT_EQ(row_bytes(18, 22, 31), std::string(31, '-'));
    EXPECT_EQ(cell(21, 18).byte, ' ');
    EXPECT_EQ(cell(53, 18).byte, ' ');
    expect_attribute(18, 22, 31, green);
    EXPECT_EQ(row_bytes(24, 1, 26), "Opakova\x9C ? (1-\xA0no/2-nie) 2");
    expect_attribute(24, 1, 24, yellow);
    EXPECT_EQ(cell(26, 24).attribute, yellow);

    // Cells nothing was written to keep the blank of the first clear.
    EXPECT_EQ(cell(80, 1).byte, ' ');
    expect_attribute(1, 51, 30, first_clear);
    expect_attribute(25, 1, 80, first_clear);
    EXPECT_EQ(console_screen.cursor_column, 0);
    EXPECT_EQ(console_screen.cursor_row, 24);
}

TEST(PassOnTheGrid, PausesInTheOrderOfTheScript) {
    ASSERT_EQ(run_program_with_keys("10\r2\r"), 0);
    const std::vector<std::uint16_t> one_pass = {500, 1000, 500, 500, 500, 800, 600};
    EXPECT_EQ(memory_platform::record().sleeps, one_pass);
    // Every pause shows what came before it: the cleared screen, the title, the figure...
    EXPECT_EQ(memory_platform::record().sleeps_on_unshown_screen, 0);
    // ...and every row the pass wrote to was marked for the next present to look at.
    EXPECT_EQ(memory_platform::record().unmarked_changes, 0);
}

TEST(PassOnTheGrid, HeightLineWithTwoNumbersLeavesTheAnswerForTheRepeatPrompt) {
    // "4 2": V for H = 4, then the 2 ends the program without another key.
    ASSERT_EQ(run_program_with_keys("4 2\r"), 0);
    EXPECT_EQ(row_bytes(17, 43, 8), "8.86 m/s");
    EXPECT_EQ(row_bytes(24, 25, 3), "   ");
}

TEST(PassOnTheGrid, AnswerLineWithTwoNumbersGivesTheNextPassItsHeight) {
    ASSERT_EQ(run_program_with_keys("10\r1 9\r2\r"), 0);
    // The second pass took 9 without the keyboard, so nothing is echoed after the prompt.
    EXPECT_EQ(row_bytes(5, 1, 20), "Zadajte v\xEC\xE7ku H=    ");
    EXPECT_EQ(row_bytes(17, 43, 9), "13.29 m/s");
    // The second clear used the repeat prompt's yellow on black.
    expect_attribute(25, 1, 80, yellow);
    EXPECT_EQ(memory_platform::record().sleeps.size(), 14u);
}

struct AnswerCase {
    const char* answer;
    bool ends;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    table_case::print(out, c.answer, c.ends);
}

class RepeatAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(RepeatAnswer, OnlyTwoInTheLow16BitsEndsTheProgram) {
    const AnswerCase& c = GetParam();
    // A second pass, if there is one, runs out of keys at its height prompt.
    std::string keys = "1\r" + std::string(c.answer) + "\r";
    if (c.ends) {
        EXPECT_EQ(run_program_with_keys(keys), 0) << c.answer;
    } else {
        EXPECT_THROW(run_program_with_keys(keys), memory_platform::KeysExhausted) << c.answer;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatAnswer,
                         ::testing::Values(AnswerCase{"2", true}, AnswerCase{"+2", true},
                                           AnswerCase{"002", true}, AnswerCase{"$2", true},
                                           AnswerCase{"65538", true}, AnswerCase{"1", false},
                                           AnswerCase{"0", false}, AnswerCase{"3", false},
                                           AnswerCase{"-1", false},
                                           AnswerCase{"2147483647", false}));

struct FailureCase {
    const char* keys;
    int status;
    const char* report;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    table_case::print(out, c.keys, c.status, c.report);
}

class PassFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PassFailure, EndsWithTheErrorOfItsOwnPlace) {
    const FailureCase& c = GetParam();
    EXPECT_EQ(run_program_with_keys(c.keys), c.status) << c.keys;
    EXPECT_EQ(memory_platform::standard_output(), c.report) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassFailure,
    ::testing::Values(FailureCase{"-1\r", 207, "Runtime error 207 at 0000:00E1.\r\n"},
                      FailureCase{"1E37\r", 205, "Runtime error 205 at 0000:00D7.\r\n"},
                      FailureCase{"1E39\r", 106, "Runtime error 106 at 0000:00C3.\r\n"},
                      FailureCase{"abc\r", 106, "Runtime error 106 at 0000:00C3.\r\n"},
                      FailureCase{"1\rx\r", 106, "Runtime error 106 at 0000:0164.\r\n"}));

TEST(Texts, HaveTheLengthsAndBytesOfTheScreenLayout) {
    EXPECT_EQ(slovak_script.title.size(), 50u);
    EXPECT_EQ(slovak_script.title_underline.size(), 50u);
    EXPECT_EQ(slovak_script.repeat_prompt.size(), 24u);
    EXPECT_EQ(slovak_script.height_prompt.size(), 16u);
    EXPECT_EQ(slovak_script.velocity_label.size(), 42u);
    const std::size_t row_lengths[] = {21, 21, 22, 22, 22, 22, 22, 23, 23, 23};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(texts::tank_rows[i].size(), row_lengths[i]) << "row " << i + 5;
    }
    EXPECT_EQ(texts::tank_rows[2], texts::tank_rows[6]);
    // Column 64 is the dimension line: the lid's T, the label box, its foot on row 12.
    auto at = [](int row, int column) {
        return static_cast<std::uint8_t>(texts::tank_rows[row - 5][column - 52]);
    };
    EXPECT_EQ(at(5, 64), 0xC2);
    EXPECT_EQ(at(8, 64), 0xC1);
    EXPECT_EQ(at(9, 64), ' ');
    EXPECT_EQ(at(10, 64), 0xC2);
    EXPECT_EQ(at(12, 64), 0xC0);
    EXPECT_EQ(at(11, 73), ' ');
    EXPECT_EQ(at(12, 74), 0xBB);
    EXPECT_EQ(at(14, 74), 0xBA);
}

TEST(CodeLocations, EachPlaceThatCanFailHasItsOwnLocation) {
    std::set<std::uint16_t> offsets;
    for (CodeLocation location : {error_sites::height_read_check, error_sites::height_multiply,
                                  error_sites::height_square_root, error_sites::answer_read_check,
                                  error_sites::output_check}) {
        // Both parts 0 would read as "no error" and suppress the report.
        EXPECT_NE(location.offset, 0);
        EXPECT_EQ(location.segment, 0);
        offsets.insert(location.offset);
    }
    EXPECT_EQ(offsets.size(), 5u);
}

}  // namespace
