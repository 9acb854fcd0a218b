#include "terminal/glyphs.h"

#include <gtest/gtest.h>

namespace {

TEST(CharsetNames, Utf8IsRecognisedInItsSpellings) {
    EXPECT_TRUE(terminal::is_utf8_name("UTF-8"));
    EXPECT_TRUE(terminal::is_utf8_name("utf8"));
    EXPECT_FALSE(terminal::is_utf8_name("ISO-8859-2"));
    EXPECT_FALSE(terminal::is_utf8_name("ANSI_X3.4-1968"));
}

struct ShapeCase {
    char32_t glyph;
    std::uint8_t shape;
};

// What a terminal without the glyph shows instead: lines by their direction, corners and
// crossings as +, blocks and shades as #, ASCII as itself, and ? for the rest.
TEST(AsciiShapes, StandInForLinesBlocksAndTheRest) {
    const ShapeCase cases[] = {
        {U'A', 'A'},      {U' ', ' '},      {U'~', '~'},      {U'\u2500', '-'}, {U'\u2550', '-'},
        {U'\u2502', '|'}, {U'\u2551', '|'}, {U'\u250C', '+'}, {U'\u256C', '+'}, {U'\u2591', '#'},
        {U'\u2588', '#'}, {U'\u00E1', '?'}, {U'\u25A2', '?'}, {0x7F, '?'},      {0x1F, '?'},
    };
    for (const ShapeCase& c : cases)
        EXPECT_EQ(terminal::ascii_shape(c.glyph), c.shape) << std::hex << unsigned{c.glyph};
}

}  // namespace
