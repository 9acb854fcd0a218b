#pragma once

// How code page 852 shows on a terminal: the bytes of each glyph in the terminal's encoding,
// UTF-8 by default, and plain ASCII shapes where a terminal's character set lacks a glyph.

#include <cstdint>

namespace terminal {

// The bytes that show each code page 852 byte on the terminal, in the terminal's encoding.
struct GlyphTable {
    std::uint8_t bytes[256][4];
    std::uint8_t lengths[256];
};

// The glyphs as UTF-8, the default encoding of a terminal.
void fill_utf8_glyphs(GlyphTable& glyphs);

// Whether a character set name (as the locale gives it) means UTF-8.
bool is_utf8_name(const char* charset);

// A stand-in of one ASCII character that looks like the glyph: + - | # for box drawing and
// blocks, the character itself for printable ASCII, ? otherwise.
std::uint8_t ascii_shape(char32_t glyph);

}  // namespace terminal
