#include "posix/charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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
    posix::fill_charset_glyphs("ISO-8859-2", true, glyphs);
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

// The character a byte of a single-byte set stands for, as iconv reads it; 0xFFFFFFFF where
// the set leaves it undefined.
char32_t character_of(const char* charset, std::uint8_t byte) {
    const iconv_t converter = iconv_open("UTF-32LE", charset);
    if (converter == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
    char in_byte = static_cast<char>(byte);
    unsigned char out_bytes[8] = {};
    char* in = &in_byte;
    char* out = reinterpret_cast<char*>(out_bytes);
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out_bytes;
    const bool converted =
        iconv(converter, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!converted || out_left != sizeof out_bytes - 4) return 0xFFFFFFFF;
    return out_bytes[0] | (out_bytes[1] << 8) | (out_bytes[2] << 16) |
           (static_cast<char32_t>(out_bytes[3]) << 24);
}

// Whatever the set, a glyph is one byte the terminal prints: a character of that set that
// is no C0 or C1 control.
TEST(CharsetGlyphs, EveryGlyphIsOnePrintableByte) {
    for (const char* charset :
         {"ISO-8859-2", "CP1250", "KOI8-R", "ISO-8859-1", "ASCII", "no-such-charset"}) {
        GlyphTable glyphs{};
        posix::fill_charset_glyphs(charset, true, glyphs);
        for (unsigned byte = 0; byte < 256; ++byte) {
            ASSERT_EQ(glyphs.lengths[byte], 1) << charset << " " << byte;
            const std::uint8_t shown = glyphs.bytes[byte][0];
            if (shown >= 0x20 && shown < 0x7F) continue;
            const char32_t character = character_of(charset, shown);
            EXPECT_TRUE(character >= 0xA0 && character != 0xFFFFFFFF)
                << charset << ": code page byte " << byte << " as " << int{shown}
                << ", which the set reads as U+" << std::hex << unsigned{character};
        }
    }
}

struct SetGlyphCase {
    const char* charset;
    std::uint8_t code_page_byte;
    std::uint8_t expected;
};

// Where a set has letters or lines in 0x80-0x9F, they are shown as the set's own bytes:
// the Slovak letters of CP1250 and the box drawing of KOI8-R. Where it lacks lines, an ASCII
// shape.
TEST(CharsetGlyphs, SetsWithCharactersInTheC1RangeShowThem) {
    const SetGlyphCase cases[] = {
        {"CP1250", 0xE7, 0x9A},  // š
        {"CP1250", 0xA7, 0x9E},  // ž
        {"CP1250", 0x9C, 0x9D},  // ť
        {"CP1250", 0xE6, 0x8A},  // Š
        {"CP1250", 0xA6, 0x8E},  // Ž
        {"CP1250", 0x9B, 0x8D},  // Ť
        {"CP1250", 0xEC, 0xFD},  // ý
        {"CP1250", 0xDA, '+'},   // ┌, which the set lacks
        {"KOI8-R", 0xC4, 0x80},  // ─
        {"KOI8-R", 0xB3, 0x81},  // │
        {"KOI8-R", 0xDA, 0x82},  // ┌
        {"KOI8-R", 0xC2, 0x88},  // ┬
        {"KOI8-R", 0xBF, 0x83},  // ┐
        {"KOI8-R", 0xCD, 0xA0},  // ═
        {"KOI8-R", 0xB1, 0x91},  // ▒
        {"ISO-8859-2", 0xE7, 0xB9}, {"ISO-8859-2", 0xC4, '-'},
    };
    for (const SetGlyphCase& c : cases) {
        GlyphTable glyphs{};
        posix::fill_charset_glyphs(c.charset, true, glyphs);
        EXPECT_EQ(int{glyphs.bytes[c.code_page_byte][0]}, int{c.expected})
            << c.charset << ": code page byte " << int{c.code_page_byte};
    }
}

TEST(CharsetGlyphs, MultiByteSetGetsAsciiOnly) {
    GlyphTable glyphs{};
    posix::fill_charset_glyphs("EUC-JP", false, glyphs);
    for (unsigned byte = 0; byte < 256; ++byte)
        EXPECT_LT(glyphs.bytes[byte][0], 0x7F) << byte;
    EXPECT_EQ(glyphs.bytes[0xC4][0], '-');
}

TEST(CharsetTyped, Latin2LettersArriveAsUtf8AndControlsVanish) {
    terminal::TypedTable table{};
    ASSERT_TRUE(posix::fill_typed_table("ISO-8859-2", table));
    const std::uint8_t typed[] = {'a', 0xBE, 0x9B, 0xB9, 27, '['};
    std::uint8_t out[sizeof typed * 3];
    const std::size_t length = terminal::typed_as_utf8(table, typed, sizeof typed, out);
    // "a", "ž", (C1 CSI dropped), "š", and the escape sequence untouched.
    const std::uint8_t expected[] = {'a', 0xC5, 0xBE, 0xC5, 0xA1, 27, '['};
    ASSERT_EQ(length, sizeof expected);
    for (std::size_t index = 0; index < length; ++index)
        EXPECT_EQ(out[index], expected[index]) << index;
    EXPECT_FALSE(posix::fill_typed_table("no-such-charset", table));
}

// The glyph of each Slovak letter, typed back in the set, gives the letter.
void round_trip_letters(const char* charset) {
    GlyphTable glyphs{};
    posix::fill_charset_glyphs(charset, true, glyphs);
    terminal::TypedTable table{};
    ASSERT_TRUE(posix::fill_typed_table(charset, table));
    for (std::uint8_t code_page_byte : {0xA7, 0xE7, 0x9C, 0xA0, 0xEC, 0xE6, 0xA6, 0x9B}) {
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

// A typed letter and the glyph of the code page byte it stands for round-trip through the
// set, also where the set keeps its letters in 0x80-0x9F.
TEST(CharsetTyped, RoundTripsTheSlovakLettersOfTheTexts) {
    for (const char* charset : {"ISO-8859-2", "CP1250"}) {
        SCOPED_TRACE(charset);
        round_trip_letters(charset);
    }
}

TEST(CharsetTyped, Cp1250LettersInTheC1RangeArriveAndItsGapsVanish) {
    terminal::TypedTable table{};
    ASSERT_TRUE(posix::fill_typed_table("CP1250", table));
    // š ž ť Š, then 0x81 and 0x98, which the set leaves undefined.
    const std::uint8_t typed[] = {0x9A, 0x9E, 0x9D, 0x8A, 0x81, 0x98, 'z'};
    std::uint8_t out[sizeof typed * 3];
    const std::size_t length = terminal::typed_as_utf8(table, typed, sizeof typed, out);
    const std::uint8_t expected[] = {0xC5, 0xA1, 0xC5, 0xBE, 0xC5, 0xA5, 0xC5, 0xA0, 'z'};
    ASSERT_EQ(length, sizeof expected);
    for (std::size_t index = 0; index < length; ++index)
        EXPECT_EQ(out[index], expected[index]) << index;
}

// The spellings of the sets that macOS's nl_langinfo gives ("ISO8859-2" for sk_SK.ISO8859-2,
// "US-ASCII" for a locale of plain ASCII) name the same sets as the usual ones.
TEST(CharsetNames, SystemSpellingsGiveTheSameTables) {
    const std::pair<const char*, const char*> spellings[] = {
        {"ISO8859-2", "ISO-8859-2"},
        {"ISO8859-1", "ISO-8859-1"},
        {"US-ASCII", "ASCII"},
    };
    for (const auto& [spelling, usual] : spellings) {
        SCOPED_TRACE(spelling);
        GlyphTable glyphs{};
        GlyphTable usual_glyphs{};
        posix::fill_charset_glyphs(spelling, true, glyphs);
        posix::fill_charset_glyphs(usual, true, usual_glyphs);
        EXPECT_EQ(std::memcmp(&glyphs, &usual_glyphs, sizeof glyphs), 0);
        terminal::TypedTable typed{};
        terminal::TypedTable usual_typed{};
        ASSERT_TRUE(posix::fill_typed_table(spelling, typed));
        ASSERT_TRUE(posix::fill_typed_table(usual, usual_typed));
        EXPECT_EQ(std::memcmp(&typed, &usual_typed, sizeof typed), 0);
    }
}

// The variables that name the locale, set for one test and put back after it; LOCPATH names
// the tests' own locales, sk_SK.CP1250 among them.
class CharsetFromEnvironment : public testing::Test {
  protected:
    static constexpr const char* variables[] = {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"};

    void SetUp() override {
        for (const char* variable : variables) {
            const char* value = std::getenv(variable);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(variable);
        }
        setenv("LOCPATH", OUTFLOW_TEST_LOCALES, 1);
    }

    void TearDown() override {
        for (std::size_t index = 0; index < std::size(variables); ++index) {
            if (saved_[index])
                setenv(variables[index], saved_[index]->c_str(), 1);
            else
                unsetenv(variables[index]);
        }
    }

  private:
    std::vector<std::optional<std::string>> saved_;
};

struct EnvironmentCase {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool cp1250;  // else UTF-8
};

// macOS's own settings first: Terminal's LANG=en_US.UTF-8, and LC_CTYPE=UTF-8 with no LANG,
// as a Mac sets it where no language is chosen and sends it over ssh; UTF-8 named alone also
// wins over a LANG of another set. Then the cases that show the test tells the sets apart.
TEST_F(CharsetFromEnvironment, ChoosesTheSetTheVariablesName) {
    const EnvironmentCase cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", false},
        {nullptr, "UTF-8", nullptr, false},
        {nullptr, "UTF-8", "sk_SK.CP1250", false},
        {nullptr, "en_US.UTF-8", "sk_SK.CP1250", false},
        {"", "UTF-8", "", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "sk_SK.CP1250", true},
        {"sk_SK.CP1250", "UTF-8", nullptr, true},
    };
    GlyphTable utf8{};
    terminal::fill_utf8_glyphs(utf8);
    for (const EnvironmentCase& c : cases) {
        const std::string description = std::string("LC_ALL=") + (c.lc_all ? c.lc_all : "(unset)") +
                                        " LC_CTYPE=" + (c.lc_ctype ? c.lc_ctype : "(unset)") +
                                        " LANG=" + (c.lang ? c.lang : "(unset)");
        SCOPED_TRACE(description);
        const std::pair<const char*, const char*> settings[] = {
            {"LC_ALL", c.lc_all}, {"LC_CTYPE", c.lc_ctype}, {"LANG", c.lang}};
        for (const auto& [variable, value] : settings) {
            if (value != nullptr)
                setenv(variable, value, 1);
            else
                unsetenv(variable);
        }
        GlyphTable glyphs{};
        terminal::TypedTable typed{};
        const bool translating = posix::choose_charset(glyphs, typed);
        EXPECT_EQ(translating, c.cp1250);
        if (c.cp1250) {
            EXPECT_EQ(int{glyphs.bytes[0xE7][0]}, 0x9A);  // š
        } else {
            EXPECT_EQ(std::memcmp(&glyphs, &utf8, sizeof glyphs), 0);
        }
    }
}

}  // namespace
