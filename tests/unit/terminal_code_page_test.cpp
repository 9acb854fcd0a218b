/*
 * Checks the mapping between CP852 bytes and the glyphs shown for them, in both directions, and
 * the encoder that turns a code point into UTF-8. The upper half is compared with iconv, while the
 * symbols of control bytes and a choice of drawn letters are compared with fixed tables. The
 * reverse lookup is fed the glyphs of the forward one, so a round trip proves that the two agree.
 * Separate tests keep control characters out of both directions, since a glyph goes to a terminal
 * and a typed character becomes a key.
 */
#include "terminal/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <vector>

using namespace terminal;

namespace {

// The system's own converter is the oracle for the letters and box-drawing set.
class CodePageAgainstIconv : public ::testing::Test {
  protected:
    // A skip here keeps the test body from running, but the framework still calls TearDown, which
    // is why that one checks the handle again before closing it.
    void SetUp() override {
        converter_ = iconv_open("UTF-32LE", "CP852");
        if (converter_ == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv lacks CP852";
    }
    void TearDown() override {
        if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
    }

    // Gives the code point iconv assigns to one byte, or 0 when it refuses the byte. 0 is free to
    // mean failure because the fixture is asked for bytes from 128 up.
    char32_t iconv_glyph(std::uint8_t byte) {
        char in[1] = {static_cast<char>(byte)};
        unsigned char out[4] = {};
        char* in_at = in;
        char* out_at = reinterpret_cast<char*>(out);
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        // Null buffers put the converter back into its initial state, so a byte that failed to
        // convert can't affect the next one.
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter_, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1))
            return 0;
        // UTF-32LE puts the low byte first, whatever the machine's own order: E1 00 00 00 becomes
        // U+00E1.
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }

    iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};

TEST_F(CodePageAgainstIconv, UpperHalfMatches) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 128; byte <= 255; ++byte) {
        const char32_t expected = iconv_glyph(static_cast<std::uint8_t>(byte));
        ASSERT_NE(expected, 0u) << "iconv cannot convert byte " << std::hex << byte;
        EXPECT_EQ(code_page_852_glyph(static_cast<std::uint8_t>(byte)), expected)
            << "byte 0x" << std::hex << byte;
    }
}

struct GlyphCase {
    std::uint8_t byte;
    char32_t glyph;
};

TEST(CodePageGlyph, ControlBytesShowPcSymbols) {
    const GlyphCase cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x07, U'•'},
        {0x08, U'◘'}, {0x09, U'○'}, {0x0A, U'◙'}, {0x0C, U'♀'}, {0x0D, U'♪'},
        {0x10, U'►'}, {0x13, U'‼'}, {0x14, U'¶'}, {0x15, U'§'}, {0x1A, U'→'},
        {0x1B, U'←'}, {0x1C, U'∟'}, {0x1F, U'▼'}, {0x7F, U'⌂'},
    };
    // The byte is printed through int, as a std::uint8_t would go to the stream as a character.
    for (const GlyphCase& c : cases)
        EXPECT_EQ(code_page_852_glyph(c.byte), c.glyph) << "byte 0x" << std::hex << int(c.byte);
}

// The Slovak letters of the program's texts and the box drawing of its figure.
TEST(CodePageGlyph, BytesTheProgramDrawsShowTheirLetters) {
    const GlyphCase cases[] = {
        {0xA7, U'ž'}, {0x9C, U'ť'}, {0xA0, U'á'}, {0xEC, U'ý'}, {0xE7, U'š'}, {0xDA, U'┌'},
        {0xC4, U'─'}, {0xC2, U'┬'}, {0xBF, U'┐'}, {0xC1, U'┴'}, {0xC0, U'└'}, {0xD9, U'┘'},
        {0xB1, U'▒'}, {0xCD, U'═'}, {0xBB, U'╗'}, {0xBA, U'║'}, {'A', U'A'},  {'~', U'~'},
    };
    for (const GlyphCase& c : cases)
        EXPECT_EQ(code_page_852_glyph(c.byte), c.glyph) << "byte 0x" << std::hex << int(c.byte);
}

// Content drawn on the terminal must never act on it.
TEST(CodePageGlyph, NoByteShowsAsAControlCharacter) {
    for (int byte = 0; byte <= 255; ++byte) {
        const char32_t glyph = code_page_852_glyph(static_cast<std::uint8_t>(byte));
        EXPECT_GE(glyph, 0x20u) << "byte 0x" << std::hex << byte;
        // 0x7F is DEL and 0x80 to 0x9F are the C1 controls, which a terminal may obey just like
        // those below 0x20.
        EXPECT_FALSE(glyph >= 0x7F && glyph <= 0x9F) << "byte 0x" << std::hex << byte;
    }
}

TEST(CodePageByte, EveryPrintableByteRoundTrips) {
    for (int byte = 32; byte <= 255; ++byte) {
        // Byte 127 shows as a house, and that symbol has no way back to a byte.
        if (byte == 127) continue;
        std::uint8_t found = 0;
        ASSERT_TRUE(code_page_852_byte(code_page_852_glyph(static_cast<std::uint8_t>(byte)), found))
            << "byte 0x" << std::hex << byte;
        EXPECT_EQ(found, byte);
    }
}

// A symbol of a control byte is typed as nothing, unless the glyph also stands for a
// printable byte: the blank of byte 0 is the space, the section sign of 0x15 is 0xF5.
TEST(CodePageByte, SymbolsOfControlBytesNeverGiveControls) {
    for (int byte = 0; byte <= 127; ++byte) {
        // Leaves 0 to 31 and 127, the bytes whose glyphs are symbols of controls.
        if (byte >= 32 && byte < 127) continue;
        std::uint8_t found = 0;
        const bool known =
            code_page_852_byte(code_page_852_glyph(static_cast<std::uint8_t>(byte)), found);
        if (byte == 0x00) {
            EXPECT_TRUE(known && found == ' ');
        } else if (byte == 0x15) {
            EXPECT_TRUE(known && found == 0xF5);
        } else {
            EXPECT_FALSE(known) << "byte 0x" << std::hex << byte << " gave 0x" << int(found);
        }
    }
}

TEST(CodePageByte, CharactersOutsideTheCodePageAreMissing) {
    // The pilcrow is the glyph of byte 0x14, yet it counts as missing here because no printable
    // byte shows it.
    const char32_t missing[] = {0x00, 0x01, 0x0D, 0x1B, 0x1F, 0x7F, 0x80,   0x85,    0x9B,
                                0x9F, U'€', U'ø', U'ñ', U'¶', U'😀', 0xFFFD, 0x10FFFF};
    for (char32_t code_point : missing) {
        std::uint8_t found = 0;
        EXPECT_FALSE(code_page_852_byte(code_point, found))
            << "U+" << std::hex << std::uint32_t{code_point};
    }
}

struct Utf8Case {
    char32_t code_point;
    std::vector<std::uint8_t> bytes;
};

TEST(EncodeUtf8, EachLengthAndItsBoundaries) {
    // The lengths change after 0x7F, 0x7FF and 0xFFFF. For example, 0x7FF fills the eleven bits of
    // the two-byte form as DF BF, and 0x800 needs a third byte.
    const Utf8Case cases[] = {
        {0x20, {0x20}},
        {0x7E, {0x7E}},
        {0x80, {0xC2, 0x80}},
        {U'á', {0xC3, 0xA1}},
        {0x7FF, {0xDF, 0xBF}},
        {0x800, {0xE0, 0xA0, 0x80}},
        {U'┌', {0xE2, 0x94, 0x8C}},
        {0xFFFF, {0xEF, 0xBF, 0xBF}},
        {0x10000, {0xF0, 0x90, 0x80, 0x80}},
        {U'😀', {0xF0, 0x9F, 0x98, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
        // Not characters: the terminal gets the replacement character instead.
        {0xD800, {0xEF, 0xBF, 0xBD}},
        {0x110000, {0xEF, 0xBF, 0xBD}},
    };
    for (const Utf8Case& c : cases) {
        std::uint8_t out[4] = {};
        const std::size_t size = encode_utf8(c.code_point, out);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + size), c.bytes)
            << "U+" << std::hex << std::uint32_t{c.code_point};
    }
}

}  // namespace
