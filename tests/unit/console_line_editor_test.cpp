/*
 * Feeds queued keys to console_read_line and checks the line it hands over, its echo on the grid
 * and the state of the input buffer. Many tests go through type_line, which first marks the
 * previous line as read to its end, then queues the keys and returns the line without its two
 * line-end bytes. The previous line matters because the recall keys can bring its characters back.
 * Where a test needs the screen in the middle of a line, it queues no Enter and expects the
 * KeysExhausted thrown once the keys run out.
 */
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "support/table_case.h"

namespace {

using namespace std::string_view_literals;
using LineEditorTest = ConsoleTest;

struct EditCase {
    const char* name;
    // The line typed before, or empty when the line is the first of the run.
    std::string_view previous;
    // The views are made with sv so that the zero byte in ignored_keys does not end the text. Each
    // ends with Enter, or console_read_line would run out of keys.
    std::string_view keys;
    std::string_view line;
};

void PrintTo(const EditCase& c, std::ostream* out) {
    table_case::print(out, c.name, c.previous, c.keys, c.line);
}

// Keys: 1 Ctrl-A, 4 Ctrl-D, 6 Ctrl-F, 8 Backspace, 19 Ctrl-S, 27 Esc, 13 Enter.
const EditCase edit_cases[] = {
    {"typed", ""sv, "abc\r"sv, "abc"sv},
    {"empty", ""sv, "\r"sv, ""sv},
    {"code_page_letters_and_127", ""sv, "\x9f\xe7\x7f\r"sv, "\x9f\xe7\x7f"sv},
    {"backspace_erases_one", ""sv, "abc\b\r"sv, "ab"sv},
    {"ctrl_s_erases_one", ""sv, "abc\x13\r"sv, "ab"sv},
    {"erase_one_on_empty_line", ""sv, "\b\x13x\r"sv, "x"sv},
    {"escape_erases_all", ""sv,
     "abc\x1b"
     "d\r"sv,
     "d"sv},
    {"ctrl_a_erases_all", ""sv,
     "abc\x01"
     "d\r"sv,
     "d"sv},
    {"recall_nothing_at_first_line", ""sv, "\x06\x04\r"sv, ""sv},
    {"erased_bytes_come_back", ""sv, "345\b\b\x06\r"sv, "345"sv},
    {"recall_one_erased_byte", ""sv, "345\b\b\x04\r"sv, "34"sv},
    {"recall_all_of_previous", "12"sv, "\x06\r"sv, "12"sv},
    {"recall_one_of_previous", "12"sv, "\x04\r"sv, "1"sv},
    {"recall_stops_at_previous_line_end", "12"sv, "\x04\x04\x04\x06\r"sv, "12"sv},
    {"typing_over_previous", "12345"sv, "ab\x06\r"sv, "ab345"sv},
    {"typing_past_previous_raises_limit", "1"sv, "abcd\x1b\x06\r"sv, "abcd"sv},
    {"erase_then_recall_in_previous", "12345"sv, "\x06\b\b\b\x04\r"sv, "123"sv},
    {"ignored_keys", ""sv,
     "a\x00\x02\x03\t\n\x0c\x1a\x1f"
     "b\r"sv,
     "ab"sv},
};

class EditTable : public LineEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTable, HandsOverTheEditedLineWithItsLineEnd) {
    const EditCase& c = GetParam();
    // No line is typed for an empty `previous`, because even a bare Enter would make the line
    // under test the second of the run.
    if (!c.previous.empty()) type_line(std::string(c.previous) + "\r");

    // In typing_over_previous the keys a and b replace 1 and 2 of "12345", and Ctrl-F then brings
    // back the rest, giving "ab345".
    EXPECT_EQ(type_line(c.keys), c.line);
    EXPECT_EQ(handed_over(), std::string(c.line) + "\r\n");
    EXPECT_EQ(standard_input.position, 0);
    EXPECT_EQ(memory_platform::keys_waiting(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, EditTable, ::testing::ValuesIn(edit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineEditorTest, KeysWithoutACharacterAreIgnoredWhole) {
    // Their second codes are those of 'H', 'P', ';' and 'S': none may reach the line.
    memory_platform::queue_scan_key(72);
    memory_platform::queue_keys("a");
    memory_platform::queue_scan_key(80);
    memory_platform::queue_scan_key(59);
    memory_platform::queue_keys("b");
    memory_platform::queue_scan_key(83);
    EXPECT_EQ(type_line("\r"), "ab");
}

TEST_F(LineEditorTest, RecallUsesWhatTheReadsLeftOfThePreviousLine) {
    memory_platform::queue_keys("12\r\x06\r\x04\r");
    // Here read_integer itself uses up the lines, not type_line. Ctrl-F alone then gives 12 again,
    // and Ctrl-D alone gives its first character, 1.
    EXPECT_EQ(read_integer(standard_input), 12);
    EXPECT_EQ(read_integer(standard_input), 12);
    EXPECT_EQ(read_integer(standard_input), 1);
}

TEST_F(LineEditorTest, TheLineHoldsAtMost126CharactersAndFillsTheBuffer) {
    const std::string typed(127, 'x');
    type_line(typed + "\r");

    // 126 characters and the two bytes of the line end make 128; the 127th x is dropped without a
    // beep.
    EXPECT_EQ(standard_input.fill_count, 128);
    EXPECT_EQ(handed_over(), std::string(126, 'x') + "\r\n");
    EXPECT_EQ(row_text(1), std::string(80, 'x'));
    EXPECT_EQ(row_text(2), std::string(46, 'x') + std::string(34, ' '));
    EXPECT_EQ(cursor(), (Position{1, 3}));
    EXPECT_EQ(memory_platform::record().beeps, 0);
}

TEST_F(LineEditorTest, AFullLineRecallsNoFurther) {
    type_line(std::string(126, 'x') + "\r");
    EXPECT_EQ(type_line("\x06\x04\r"), std::string(126, 'x'));
    EXPECT_EQ(standard_input.fill_count, 128);
}

TEST_F(LineEditorTest, EchoesInTheCurrentAttributeAndErasesWithBlanks) {
    move_cursor(5, 10);
    set_foreground(14);
    memory_platform::queue_keys("abc\b");

    EXPECT_THROW(console_read_line(standard_input), memory_platform::KeysExhausted);

    EXPECT_EQ(row_text(10, 5, 4), "ab  ");
    EXPECT_EQ(cell(6, 10).attribute, 14);
    EXPECT_EQ(cell(7, 10).attribute, 14) << "the erasing blank is drawn too";
    EXPECT_EQ(cursor(), (Position{7, 10}));
}

TEST_F(LineEditorTest, ErasingAnEmptyLineLeavesTheScreenAlone) {
    move_cursor(5, 10);
    memory_platform::queue_keys("\b\x1b\x13\x01");

    EXPECT_THROW(console_read_line(standard_input), memory_platform::KeysExhausted);

    EXPECT_TRUE(row_blank(10, 7));
    EXPECT_EQ(cursor(), (Position{5, 10}));
}

TEST_F(LineEditorTest, AnEchoPastTheRightColumnWrapsAndErasingStaysOnTheLastRow) {
    move_cursor(17, 5);
    // From column 17, 64 bytes reach column 80 and 6 go on to row 6. Escape takes all 70 out of
    // the line, but on the screen erasing stops in column 1, so row 5 keeps its bytes.
    memory_platform::queue_keys(std::string(70, 'z') + "\x1b");

    EXPECT_THROW(console_read_line(standard_input), memory_platform::KeysExhausted);

    EXPECT_EQ(row_text(5, 17), std::string(64, 'z'));
    EXPECT_TRUE(row_blank(6, 7));
    EXPECT_EQ(cursor(), (Position{1, 6}));

    memory_platform::queue_keys("\r");
    console_read_line(standard_input);
    EXPECT_EQ(handed_over(), "\r\n") << "the line itself is empty";
}

TEST_F(LineEditorTest, EnterOnTheBottomRowScrolls) {
    move_cursor(1, 25);
    type_line("ab\r");
    EXPECT_EQ(row_text(24, 1, 3), "ab ");
    EXPECT_TRUE(row_blank(25, 7));
    EXPECT_EQ(cursor(), (Position{1, 25}));
}

TEST_F(LineEditorTest, EveryEchoIsShownBeforeTheNextKeyIsAwaited) {
    write_statement("");
    move_cursor(70, 25);
    // The 11 bytes of "hello world" run from column 70 to column 80 of the bottom row, so this
    // also covers an echo that scrolls.
    type_line("hello world\b\b\x1b\x06\x04hi\r");

    EXPECT_EQ(memory_platform::record().waits_on_unshown_screen, 0);
    EXPECT_TRUE(memory_platform::terminal_shows_grid()) << "the echo of Enter";
}

}  // namespace
