// The hygiene check must pass the console's own kinds of output and fail every kind of fault
// that would let content act on the terminal or address it outside its size.

#include "support/output_hygiene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace harness {
namespace {

struct HygieneCase {
    const char* name;
    std::string output;
    const char* expected_violation;  // nullptr: the output is clean
};

const HygieneCase hygiene_cases[] = {
    {"pen, positions, erase and cursor visibility",
     "\x1b[?25l\x1b[0;32;40m\x1b[2J\x1b[1;1HAb\x1b[25;80H\x1b[94;100;5mX\x1b[?25h\x1b[0m", nullptr},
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
};

class OutputHygiene : public testing::TestWithParam<HygieneCase> {};

TEST_P(OutputHygiene, JudgesTheOutput) {
    const HygieneCase& c = GetParam();
    const std::vector<std::string> violations = check_output_hygiene(c.output, WindowSize{80, 25});
    std::string all;
    for (const std::string& v : violations)
        all += v + "\n";
    if (c.expected_violation == nullptr) {
        EXPECT_TRUE(violations.empty()) << all;
    } else {
        EXPECT_NE(all.find(c.expected_violation), std::string::npos)
            << "expected a violation \"" << c.expected_violation << "\", got:\n"
            << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputHygiene, testing::ValuesIn(hygiene_cases),
                         [](const testing::TestParamInfo<HygieneCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(OutputHygieneSizes, JudgesEachPartOfTheOutputByTheSizeOfItsTime) {
    const std::string before = "\x1b[25;80HA";
    const std::string after = "\x1b[20;60HB\x1b[21;1HC";
    const std::vector<std::string> violations =
        check_output_hygiene(before + after, {{0, {80, 25}}, {before.size(), {60, 20}}});
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_NE(violations[0].find("offset " + std::to_string(before.size() + 9)), std::string::npos)
        << violations[0];
    EXPECT_NE(violations[0].find("60x20"), std::string::npos) << violations[0];
}

TEST(OutputHygieneSizes, TracksTheCursorThroughTextForRelativeMoves) {
    // 80 characters from column 1 leave the cursor at column 80 (pending wrap): a move
    // right from there leaves the screen, a move left does not.
    const std::string row(80, 'x');
    EXPECT_TRUE(check_output_hygiene("\x1b[3;1H" + row + "\x1b[5D", WindowSize{}).empty());
    EXPECT_FALSE(check_output_hygiene("\x1b[3;1H" + row + "\x1b[C", WindowSize{}).empty());
}

TEST(VisibleText, KeepsOnlyThePrintedCharacters) {
    EXPECT_EQ(visible_text("\x1b[32mAb\x1b[1;1H\xC4\x8D\r\n\x1b(B\x07"), "Ab\xC4\x8D");
}

}  // namespace
}  // namespace harness
