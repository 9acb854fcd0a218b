#pragma once

// Terminals whose character set is not UTF-8: the glyphs of code page 852 in that set, plain
// ASCII shapes for those it lacks, and typed bytes of that set turned into UTF-8 for the key
// decoder, through iconv. Only single-byte sets are translated both ways; a multi-byte set
// other than UTF-8 gets ASCII alone, whose width is certain.

#include "terminal/glyphs.h"
#include "terminal/key_buffer.h"

namespace posix {

// The glyphs in the locale's character set (UTF-8 unless the locale names another), and for a
// single-byte set other than UTF-8 its typed bytes as UTF-8: false where they need no
// translation.
bool choose_charset(terminal::GlyphTable& glyphs, terminal::TypedTable& typed);

// The glyphs for a terminal in the named set (an iconv name). Every glyph is one byte that
// the terminal prints: never a C0 control, nor a C1 control, which a byte is only where the
// set maps it to U+0080-U+009F. Where iconv does not know the set, every glyph is an ASCII
// shape.
void fill_charset_glyphs(const char* charset, bool single_byte, terminal::GlyphTable& glyphs);

// The set's bytes 128-255 as UTF-8; false where iconv does not know the set.
bool fill_typed_table(const char* charset, terminal::TypedTable& table);

}  // namespace posix
