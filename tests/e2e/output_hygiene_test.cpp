// The hygiene check must pass the console's own kinds of output and fail every kind of fault
// that would let content act on the terminal or address it outside its size.

#include "support/output_hygiene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "e2e/e2e_steps.h"
#include "support/table_case.h"

namespace harness {
namespace {

// One row of the table. expected_violation is a fragment looked for in the joined messages, not a
// whole message, so a row ties itself only to the wording that identifies its fault.
struct HygieneCase {
    const char* name;
    // A std::string and not a char pointer, because the row with the NUL byte needs an explicit
    // length: "a\0b" taken as a C string would end after the "a".
    std::string output;
    const char* expected_violation;  // nullptr: the output is clean
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of HygieneCase.
void PrintTo(const HygieneCase& c, std::ostream* out) {
    table_case::print(out, c.name, c.output, c.expected_violation);
}

// Some literals are split after a hex escape because \x takes every hex digit that follows: "\x1b"
// "7" written as one literal would be the single escape \x1b7. Keep the split when adding a row
// whose next character is 0-9, a-f or A-F. Each name must also stay unique once its punctuation is
// replaced, since it becomes the test's name.
const HygieneCase hygiene_cases[] = {
    {"pen, positions, erase and the cursor shown",
     "\x1b[0;32;40m\x1b[2J\x1b[HAb\x1b[25;80H\x1b[94;44;5mX\x1b[25m\x1b[m\x1b[?25h", nullptr},
    {"the start's home and erase to the end", "\x1b[H\x1b[J\x1b[1;1H\x1b[0J", nullptr},
    {"pens without colours", "\x1b[0m\x1b[0;5m\x1b[5m\x1b[25m\x1b[m", nullptr},
    {"the renderer's other motions and scrolls",
     "\x1b[5;5H\x1b[A\x1b[B\x1b[C\x1b[D\x1b[10G\x1b[3d\x1b[12d\x1b[S\x1b[4S\x1b[3H", nullptr},
    {"UTF-8 text with its line ends, backspace and bell",
     "Pou\xC5\xBEitie \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\r\n12\x08 \x08\x07", nullptr},
    {"the bottom-right cell written, then a line end", "\x1b[25;80HX\r\n", nullptr},
    {"relative moves inside the screen", "\x1b[5;5H\x1b[4A\x1b[4D\x1b[75C\x1b[20B", nullptr},
    {"invalid UTF-8", "ab\xC3\x28", "invalid UTF-8"},
    {"an overlong form", "\xC0\xAF", "invalid UTF-8"},
    {"a surrogate", "\xED\xA0\x80", "invalid UTF-8"},
    {"a character cut off at the end", "ab\xE2\x94", "truncated UTF-8"},
    {"a C1 control as UTF-8", "\xC2\x85", "C1 control U+0085"},
    {"a raw C1 byte",
     "\x9B"
     "2J",
     "invalid UTF-8"},
    {"a tab", "a\tb", "C0 control 0x09"},
    {"a form feed", "\x0C", "C0 control 0x0C"},
    {"a NUL byte", std::string("a\0b", 3), "C0 control 0x00"},
    {"DEL", "\x7F", "DEL (0x7F)"},
    {"ESC at the end", "ab\x1b", "ESC at the very end"},
    {"a control sequence cut off", "\x1b[12;", "cut off"},
    {"a control character inside a control sequence", "\x1b[1\x01H", "malformed control sequence"},
    {"a row past the bottom", "\x1b[26;1H", "outside the 80x25 terminal"},
    {"a column past the right edge", "\x1b[1;81H", "outside the 80x25 terminal"},
    {"a column past the right edge (CHA)", "\x1b[81G", "outside the 80x25 terminal"},
    {"a row past the bottom (VPA)", "\x1b[26d", "outside the 80x25 terminal"},
    {"a move right from the last column", "\x1b[1;80H\x1b[C", "relative cursor move leaves"},
    {"a move up from the top row", "\x1b[1;1H\x1b[A", "relative cursor move leaves"},
    {"a 256-colour pen", "\x1b[38;5;12m", "SGR parameter 38"},
    {"a window title", "\x1b]0;title\x07", "escape ESC 0x5D"},
    {"mouse reporting", "\x1b[?1000h", "mode 1000"},
    {"a reset of the whole terminal",
     "\x1b"
     "c",
     "escape ESC 0x63"},
    {"an unknown control sequence", "\x1b[8;50;132t", "not one the console sends"},
    // Well-formed and harmless on a terminal, but never sent by the console: a checker that
    // let them through would let a stray sequence through.
    {"a cursor save",
     "\x1b"
     "7",
     "escape ESC 0x37"},
    {"a cursor restore",
     "\x1b"
     "8",
     "escape ESC 0x38"},
    {"a character set designation", "\x1b(B", "escape ESC 0x28"},
    {"the keypad in application mode", "\x1b=", "escape ESC 0x3D"},
    {"a reverse index", "\x1bM", "escape ESC 0x4D"},
    {"a cursor save as a control sequence", "\x1b[s", "not one the console sends"},
    {"a scrolling region", "\x1b[5;20r", "not one the console sends"},
    {"the alternate screen", "\x1b[?1049h", "mode 1049"},
    {"bracketed paste", "\x1b[?2004h", "mode 2004"},
    {"the cursor hidden", "\x1b[?25l", "not one the console sends"},
    {"a cursor position request", "\x1b[6n", "not one the console sends"},
    {"a device attributes request", "\x1b[c", "not one the console sends"},
    {"a cursor shape", "\x1b[2 q", "not one the console sends"},
    {"insert mode", "\x1b[4h", "not one the console sends"},
    {"an erase of the line", "\x1b[K", "not one the console sends"},
    {"an erase above the cursor", "\x1b[1J", "erase not one the console sends"},
    {"an erase of the scrollback", "\x1b[3J", "erase not one the console sends"},
    {"bold", "\x1b[1m", "SGR parameter 1 "},
    {"a bright background", "\x1b[100m", "SGR parameter 100"},
    {"the default colours", "\x1b[39;49m", "SGR parameter 39"},
    {"a reset after a colour", "\x1b[32;0m", "SGR reset after other parameters"},
    {"a parameter left out inside a pen", "\x1b[32;;40m", "SGR reset after other parameters"},
    {"two foregrounds in one pen", "\x1b[0;32;94m", "the same part of the pen twice"},
    {"a position counted from 0", "\x1b[0;5H", "a parameter 0"},
    {"a motion of 0", "\x1b[5;5H\x1b[0C", "a parameter 0"},
    {"a motion with two counts", "\x1b[5;5H\x1b[2;2A", "too many parameters"},
};

class OutputHygiene : public testing::TestWithParam<HygieneCase> {};

TEST_P(OutputHygiene, JudgesTheOutput) {
    const HygieneCase& c = GetParam();
    // Columns come first, then rows. The messages expected in the table spell out this size as
    // "80x25", so changing it here means changing those rows too.
    const std::vector<std::string> violations = check_output_hygiene(c.output, WindowSize{80, 25});
    std::string all;
    for (const std::string& v : violations)
        all += v + "\n";
    // The two branches differ in strictness: a clean row tolerates no violation at all, while a
    // faulty row needs its own violation and accepts others beside it.
    if (c.expected_violation == nullptr) {
        EXPECT_TRUE(violations.empty()) << all;
    } else {
        // Since this is a substring search, a short fragment can match too much. The trailing
        // space in "SGR parameter 1 " keeps it from being satisfied by a message about parameter
        // 100.
        EXPECT_NE(all.find(c.expected_violation), std::string::npos)
            << "expected a violation \"" << c.expected_violation << "\", got:\n"
            << all;
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name and requires the
// names to differ, so the generator maps every other character to an underscore: "a tab" runs as
// a_tab.
INSTANTIATE_TEST_SUITE_P(Cases, OutputHygiene, testing::ValuesIn(hygiene_cases),
                         [](const testing::TestParamInfo<HygieneCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 // The cast matters because std::isalnum is undefined for a
                                 // negative value other than EOF, which a plain char can hold.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(OutputHygieneSizes, JudgesEachPartOfTheOutputByTheSizeOfItsTime) {
    const std::string before = "\x1b[25;80HA";
    const std::string after = "\x1b[20;60HB\x1b[21;1HC";
    // Each entry pairs a byte offset with the size in force from there on. The first part is 9
    // bytes long, so 80x25 covers offsets 0 to 8 and 60x20 starts at offset 9.
    const std::vector<std::string> violations =
        check_output_hygiene(before + after, {{0, {80, 25}}, {before.size(), {60, 20}}});
    ASSERT_EQ(violations.size(), 1u);
    // Position 20;60 is the last cell of the smaller screen and passes. That sequence and its "B"
    // take 9 bytes, so the faulty move to row 21 begins at offset 9 + 9 = 18.
    EXPECT_NE(violations[0].find("offset " + std::to_string(before.size() + 9)), std::string::npos)
        << violations[0];
    EXPECT_NE(violations[0].find("60x20"), std::string::npos) << violations[0];
}

TEST(OutputHygieneSizes, TracksTheCursorThroughTextForRelativeMoves) {
    // 80 characters from column 1 leave the cursor at column 80 (pending wrap): a move
    // right from there leaves the screen, a move left does not.
    const std::string row(80, 'x');
    // Moving 5 left from column 80 ends at column 75. Both checks rely on the default WindowSize
    // being 80 columns wide.
    EXPECT_TRUE(check_output_hygiene("\x1b[3;1H" + row + "\x1b[5D", WindowSize{}).empty());
    EXPECT_FALSE(check_output_hygiene("\x1b[3;1H" + row + "\x1b[C", WindowSize{}).empty());
}

// A whole run's output passes, and the same output with one stray sequence spliced in fails
// there and only there: the check sees what a real run sends, not only the table's pieces.
TEST(OutputHygieneOfARun, CatchesAStraySequenceSplicedIntoTheProgramsOwnOutput) {
    e2e::PtySession session;
    ASSERT_TRUE(e2e::answer_height(session, "10"));
    session.send("2\r");
    e2e::expect_end(session, 0);  // which checks the output as it came
    const std::string& output = session.raw_output();
    // Before the run's last sequence, where no character and no sequence is cut in two.
    const std::size_t splice = output.rfind('\x1b');
    ASSERT_NE(splice, std::string::npos);
    // Each stray is one complete sequence of a kind the table above already rejects on its own, so
    // each should add exactly one violation.
    const std::string strays[] = {
        "\x1b"
        "7",
        "\x1b[?1049h",
        "\x1b[1;24r",
        "\x1b[6n",
        "\x1b[2 q",
        "\x1b[K",
        "\x1b[1m",
        "\x1b[?25l"};
    for (const std::string& stray : strays) {
        SCOPED_TRACE("spliced in: " + testing::PrintToString(stray));
        // A fresh copy for each stray, so that strays do not pile up and the splice offset stays
        // valid.
        std::string spliced = output;
        spliced.insert(splice, stray);
        const std::vector<std::string> violations =
            check_output_hygiene(spliced, session.size_history());
        // Exactly one violation also shows that the checker picks up again after the stray and
        // accepts the run's last sequence. Being fatal, the assertion protects the violations[0]
        // below from an empty list.
        ASSERT_EQ(violations.size(), 1u) << testing::PrintToString(violations);
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // colon after the number keeps offset 12 from matching 120.
        EXPECT_EQ(violations[0].rfind("offset " + std::to_string(splice) + ": ", 0), 0u)
            << violations[0];
    }
}

TEST(VisibleText, KeepsOnlyThePrintedCharacters) {
    // The character set designation is three bytes long, so its final "B" must go with it and not
    // be taken for text. The two bytes C4 8D form one printed character and stay, while the line
    // end and the bell are dropped.
    EXPECT_EQ(visible_text("\x1b[32mAb\x1b[1;1H\xC4\x8D\r\n\x1b(B\x07"), "Ab\xC4\x8D");
}

}  // namespace
}  // namespace harness
