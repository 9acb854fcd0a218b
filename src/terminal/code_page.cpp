/*
 * Converts between code page 852 bytes and Unicode code points, and writes code points as UTF-8.
 * Outward, a byte either indexes a glyph table or stands for itself; inward, a code point is
 * searched for in a table built from those same upper glyphs at compile time, so an edit to the
 * glyphs changes both directions together. The UTF-8 writer does not depend on the code page and
 * takes any code point. Everything shared is constant data, so the functions can be called in any
 * order.
 */
#include "terminal/code_page.h"

#include <algorithm>
#include <array>

namespace terminal {

namespace {

// Bytes 0-31: the symbols a PC text screen shows for them. Byte 0 shows as a blank.
constexpr std::array<char32_t, 32> control_glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
};

// Byte 127 belongs to neither table: the first ends at 31 and the second starts at 128.
constexpr char32_t delete_glyph = 0x2302;

// Bytes 128-255: the Central European letters and the box-drawing set.
constexpr std::array<char32_t, 128> upper_glyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};

constexpr std::uint8_t first_upper_byte = 128;

// The code point comes first because it is the key for sorting and searching; the byte is only the
// answer.
struct ReverseEntry {
    char32_t code_point;
    std::uint8_t byte;
};

// Only bytes 128-255 are looked up in reverse: ASCII maps to itself, and the symbols of the
// control bytes are never typed as controls. So a glyph shown twice, such as the section
// sign of 0x15 and 0xF5, is found at its upper byte.
constexpr std::array<ReverseEntry, 128> make_reverse_table() {
    std::array<ReverseEntry, 128> table{};
    // The index gives the byte back: entry 0 pairs U+00C7 with byte 128, entry 36 pairs U+0104
    // with byte 164.
    for (std::size_t i = 0; i < upper_glyphs.size(); ++i)
        table[i] = {upper_glyphs[i], static_cast<std::uint8_t>(first_upper_byte + i)};
    // code_page_852_byte searches by halves, which works only on a table in ascending code point
    // order.
    std::sort(table.begin(), table.end(), [](const ReverseEntry& a, const ReverseEntry& b) {
        return a.code_point < b.code_point;
    });
    return table;
}

constexpr std::array<ReverseEntry, 128> reverse_table = make_reverse_table();

// In a sorted table equal code points are neighbours, so comparing adjacent entries finds a glyph
// entered twice. Such a glyph would leave the reverse search able to return just one of its two
// bytes; the assertion below stops the build instead.
constexpr bool strictly_increasing(const std::array<ReverseEntry, 128>& table) {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i - 1].code_point >= table[i].code_point) return false;
    return true;
}
static_assert(strictly_increasing(reverse_table), "each upper glyph must stand for one byte");

constexpr char32_t replacement_character = 0xFFFD;

// Surrogates, U+D800 to U+DFFF, are halves of UTF-16 pairs and have no valid UTF-8 form.
bool encodable(char32_t code_point) {
    return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}

}  // namespace

char32_t code_page_852_glyph(std::uint8_t byte) {
    if (byte < control_glyphs.size()) return control_glyphs[byte];
    if (byte == 127) return delete_glyph;
    // What is left here is 32 to 126, where the byte equals its ASCII code point; 127 must be
    // taken out before this test.
    if (byte < first_upper_byte) return byte;
    return upper_glyphs[byte - first_upper_byte];
}

// The byte is written only on success, so on false the caller's variable keeps its value. Controls
// and 127 fail by themselves: they miss the ASCII range, and the lowest code point in the reverse
// table is U+00A0.
bool code_page_852_byte(char32_t code_point, std::uint8_t& byte) {
    if (code_point >= 32 && code_point <= 126) {
        byte = static_cast<std::uint8_t>(code_point);
        return true;
    }
    const auto* entry = std::lower_bound(
        reverse_table.begin(), reverse_table.end(), code_point,
        [](const ReverseEntry& e, char32_t wanted) { return e.code_point < wanted; });
    // The search yields the first entry not below the wanted code point, which may be a larger
    // neighbour or the end. The end must be tested first, as it cannot be dereferenced.
    if (entry == reverse_table.end() || entry->code_point != code_point) return false;
    byte = entry->byte;
    return true;
}

// Needs room for up to four bytes at out and adds no terminating zero.
std::size_t encode_utf8(char32_t code_point, std::uint8_t* out) {
    // Replaced before the size is chosen, so a bad value takes the three-byte branch and comes out
    // as EF BF BD.
    if (!encodable(code_point)) code_point = replacement_character;
    if (code_point < 0x80) {
        out[0] = static_cast<std::uint8_t>(code_point);
        return 1;
    }
    // Two bytes carry 5 + 6 bits: U+0104 gives 0xC0 | 4 and 0x80 | 4, that is C4 84.
    if (code_point < 0x800) {
        out[0] = static_cast<std::uint8_t>(0xC0 | (code_point >> 6));
        out[1] = static_cast<std::uint8_t>(0x80 | (code_point & 0x3F));
        return 2;
    }
    // Three bytes carry 4 + 6 + 6 bits: U+2500 gives E2 94 80.
    if (code_point < 0x10000) {
        out[0] = static_cast<std::uint8_t>(0xE0 | (code_point >> 12));
        out[1] = static_cast<std::uint8_t>(0x80 | ((code_point >> 6) & 0x3F));
        out[2] = static_cast<std::uint8_t>(0x80 | (code_point & 0x3F));
        return 3;
    }
    out[0] = static_cast<std::uint8_t>(0xF0 | (code_point >> 18));
    out[1] = static_cast<std::uint8_t>(0x80 | ((code_point >> 12) & 0x3F));
    out[2] = static_cast<std::uint8_t>(0x80 | ((code_point >> 6) & 0x3F));
    out[3] = static_cast<std::uint8_t>(0x80 | (code_point & 0x3F));
    return 4;
}

}  // namespace terminal
