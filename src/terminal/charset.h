#pragma once

// Terminals whose character set is not UTF-8: the glyphs of code page 852 in that set, plain
// ASCII shapes for those it lacks, and typed bytes of that set turned into UTF-8 for the key
// decoder. Only single-byte sets are translated both ways; a multi-byte set other than UTF-8
// gets ASCII alone, whose width is certain.

#include <cstddef>
#include <cstdint>

#include "terminal/renderer.h"

namespace terminal {

// Whether a character set name (as the locale gives it) means UTF-8.
bool is_utf8_name(const char* charset);

// A stand-in of one ASCII character that looks like the glyph: + - | # for box drawing and
// blocks, the character itself for printable ASCII, ? otherwise.
std::uint8_t ascii_shape(char32_t glyph);

// The glyphs for a terminal in the named set (an iconv name). Every glyph is one byte that
// the terminal prints: never a C0 control, nor a C1 control, which a byte is only where the
// set maps it to U+0080-U+009F. Where iconv does not know the set, every glyph is an ASCII
// shape.
void fill_charset_glyphs(const char* charset, bool single_byte, GlyphTable& glyphs);

// Bytes 128-255 of a single-byte set as UTF-8; a byte the set leaves undefined, or defines as
// a control, becomes nothing.
struct TypedTable {
    std::uint8_t bytes[128][4];
    std::uint8_t lengths[128];
};

// False where iconv does not know the set.
bool fill_typed_table(const char* charset, TypedTable& table);

// Typed bytes as UTF-8; out has room for 3 bytes per typed byte. Returns the count in out.
std::size_t typed_as_utf8(const TypedTable& table, const std::uint8_t* typed, std::size_t count,
                          std::uint8_t* out);

}  // namespace terminal
