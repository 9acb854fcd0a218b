/*
 * Checks the tables that carry text between code page bytes and a terminal with another character
 * set. fill_charset_glyphs gives the byte to show for a code page byte; fill_typed_table and
 * typed_as_utf8 go the other way, from typed bytes of the set to UTF-8. The round-trip test joins
 * the two directions, and the last test covers recognising UTF-8 by name.
 */
#include "terminal/charset.h"

#include <gtest/gtest.h>

#include "terminal/code_page.h"

using namespace terminal;

namespace {

using terminal::GlyphTable;

struct GlyphCase {
    std::uint8_t code_page_byte;
    std::uint8_t expected;
};

// Latin-2 has the Slovak letters, not the box drawing: letters keep their glyph as the set's
// byte, lines and blocks become ASCII shapes.
TEST(CharsetGlyphs, Latin2KeepsLettersAndDrawsLinesInAscii) {
    GlyphTable glyphs{};
    terminal::fill_charset_glyphs("ISO-8859-2", true, glyphs);
    // The left value is a code page byte, the right one a byte of ISO-8859-2, so 0xBB is a line
    // shape on the left and a letter on the right.
    const GlyphCase cases[] = {
        {'A', 'A'},   {' ', ' '},   {'|', '|'},  {0xA7, 0xBE}, {0xE7, 0xB9}, {0x9C, 0xBB},
        {0xA0, 0xE1}, {0xEC, 0xFD}, {0xC4, '-'}, {0xCD, '-'},  {0xBA, '|'},  {0xB3, '|'},
        {0xDA, '+'},  {0xC1, '+'},  {0xBB, '+'}, {0xB1, '#'},  {0xDB, '#'},
    };
    for (const GlyphCase& glyph : cases) {
        EXPECT_EQ(glyphs.lengths[glyph.code_page_byte], 1) << int{glyph.code_page_byte};
        EXPECT_EQ(glyphs.bytes[glyph.code_page_byte][0], glyph.expected)
            << "code page byte " << int{glyph.code_page_byte};
    }
}

// Whatever the set, a glyph is one byte the terminal prints: never a C0 or C1 control.
TEST(CharsetGlyphs, EveryGlyphIsOnePrintableByte) {
    for (const char* charset :
         {"ISO-8859-2", "CP1250", "KOI8-R", "ISO-8859-1", "ASCII", "no-such-charset"}) {
        GlyphTable glyphs{};
        terminal::fill_charset_glyphs(charset, true, glyphs);
        for (unsigned byte = 0; byte < 256; ++byte) {
            // With a length of 1, the byte read below is the whole glyph.
            ASSERT_EQ(glyphs.lengths[byte], 1) << charset << " " << byte;
            const std::uint8_t shown = glyphs.bytes[byte][0];
            // Leaves out 0x00 to 0x1F, 0x7F and 0x80 to 0x9F. CP1250 has letters in the last
            // range, such as ž at 0x9E, so these cannot be shown by their own byte.
            EXPECT_TRUE((shown >= 0x20 && shown < 0x7F) || shown >= 0xA0)
                << charset << ": code page byte " << byte << " as " << int{shown};
        }
    }
}

TEST(CharsetGlyphs, MultiByteSetGetsAsciiOnly) {
    GlyphTable glyphs{};
    terminal::fill_charset_glyphs("EUC-JP", false, glyphs);
    for (unsigned byte = 0; byte < 256; ++byte)
        EXPECT_LT(glyphs.bytes[byte][0], 0x7F) << byte;
    EXPECT_EQ(glyphs.bytes[0xC4][0], '-');
}

TEST(CharsetTyped, Latin2LettersArriveAsUtf8AndControlsVanish) {
    terminal::TypedTable table{};
    ASSERT_TRUE(terminal::fill_typed_table("ISO-8859-2", table));
    const std::uint8_t typed[] = {'a', 0xBE, 0x9B, 0xB9, 27, '['};
    // Three UTF-8 bytes per typed byte are enough for characters up to U+FFFF. Here six typed
    // bytes give seven: 1 + 2 + 0 + 2 + 1 + 1.
    std::uint8_t out[sizeof typed * 3];
    const std::size_t length = terminal::typed_as_utf8(table, typed, sizeof typed, out);
    // "a", "ž", (C1 CSI dropped), "š", and the escape sequence untouched.
    const std::uint8_t expected[] = {'a', 0xC5, 0xBE, 0xC5, 0xA1, 27, '['};
    ASSERT_EQ(length, sizeof expected);
    for (std::size_t index = 0; index < length; ++index)
        EXPECT_EQ(out[index], expected[index]) << index;
    EXPECT_FALSE(terminal::fill_typed_table("no-such-charset", table));
}

// A typed letter and the glyph of the code page byte it stands for round-trip through the set.
TEST(CharsetTyped, RoundTripsTheSlovakLettersOfTheTexts) {
    GlyphTable glyphs{};
    terminal::fill_charset_glyphs("ISO-8859-2", true, glyphs);
    terminal::TypedTable table{};
    ASSERT_TRUE(terminal::fill_typed_table("ISO-8859-2", table));
    for (std::uint8_t code_page_byte : {0xA7, 0xE7, 0x9C, 0xA0, 0xEC}) {
        // 0xA7 is shown as 0xBE, and typing 0xBE gives C5 BE, the UTF-8 form of the same code page
        // letter. An ASCII substitute in the glyph table would fail the comparison.
        const std::uint8_t shown = glyphs.bytes[code_page_byte][0];
        std::uint8_t typed[3];
        const std::size_t typed_length = terminal::typed_as_utf8(table, &shown, 1, typed);
        std::uint8_t glyph[4];
        const std::size_t glyph_length = encode_utf8(code_page_852_glyph(code_page_byte), glyph);
        ASSERT_EQ(typed_length, glyph_length) << int{code_page_byte};
        for (std::size_t index = 0; index < typed_length; ++index)
            EXPECT_EQ(typed[index], glyph[index]) << int{code_page_byte};
    }
}

// ANSI_X3.4-1968 is the name glibc reports for plain ASCII in the C locale, so it must not pass as
// UTF-8.
TEST(CharsetNames, Utf8IsRecognisedInItsSpellings) {
    EXPECT_TRUE(terminal::is_utf8_name("UTF-8"));
    EXPECT_TRUE(terminal::is_utf8_name("utf8"));
    EXPECT_FALSE(terminal::is_utf8_name("ISO-8859-2"));
    EXPECT_FALSE(terminal::is_utf8_name("ANSI_X3.4-1968"));
}

}  // namespace
