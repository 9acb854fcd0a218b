/*
 * Builds the table of UTF-8 bytes for the 256 code page bytes, recognises the names of UTF-8, and
 * reduces a glyph to one ASCII character. The three jobs share no state and need no order.
 */
#include "terminal/glyphs.h"

#include <algorithm>
#include <cstddef>

#include "terminal/code_page.h"

namespace terminal {
namespace {

constexpr char32_t box_drawing_first = 0x2500;
constexpr char32_t box_drawing_last = 0x257F;
constexpr char32_t blocks_first = 0x2580;
// Reaches past the block elements, which end at U+259F, to take in the squares U+25A0 and U+25A1;
// byte 0xFE shows as the first.
constexpr char32_t blocks_last = 0x25A1;

// The straight lines of the box-drawing block: light, heavy, dashed and double.
constexpr char32_t horizontal_lines[] = {0x2500, 0x2501, 0x2504, 0x2505, 0x2508,
                                         0x2509, 0x254C, 0x254D, 0x2550};
constexpr char32_t vertical_lines[] = {0x2502, 0x2503, 0x2506, 0x2507, 0x250A,
                                       0x250B, 0x254E, 0x254F, 0x2551};

template <std::size_t count>
bool listed(const char32_t (&list)[count], char32_t glyph) {
    return std::find(list, list + count, glyph) != list + count;
}

// Locale names are ASCII, and the C library's case-blind comparison is not on every platform.
char lower_case(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

bool same_name(const char* name, const char* wanted) {
    for (; *name != '\0' && *wanted != '\0'; ++name, ++wanted)
        if (lower_case(*name) != lower_case(*wanted)) return false;
    // The loop stops at the end of either name, so they match only if both end here: "utf" is not
    // taken for "utf-8".
    return *name == *wanted;
}

}  // namespace

void fill_utf8_glyphs(GlyphTable& glyphs) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char32_t glyph = code_page_852_glyph(static_cast<std::uint8_t>(byte));
        // A row holds four bytes, the most encode_utf8 writes; bytes past the stored length are
        // left unset.
        glyphs.lengths[byte] = static_cast<std::uint8_t>(encode_utf8(glyph, glyphs.bytes[byte]));
    }
}

bool is_utf8_name(const char* charset) {
    return same_name(charset, "utf-8") || same_name(charset, "utf8");
}

std::uint8_t ascii_shape(char32_t glyph) {
    if (glyph >= 0x20 && glyph < 0x7F) return static_cast<std::uint8_t>(glyph);
    if (listed(horizontal_lines, glyph)) return '-';
    if (listed(vertical_lines, glyph)) return '|';
    // The straight lines lie inside this range too, so they must be tested first: U+2502 becomes
    // |, while the junction U+2524 gets here and becomes +.
    if (glyph >= box_drawing_first && glyph <= box_drawing_last) return '+';
    if (glyph >= blocks_first && glyph <= blocks_last) return '#';
    return '?';
}

}  // namespace terminal
