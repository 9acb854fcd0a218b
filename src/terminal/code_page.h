#pragma once

// Code page 852, the encoding of every byte the console stores, and UTF-8, the encoding of
// the terminal it runs on.

#include <cstddef>
#include <cstdint>

namespace terminal {

// The glyph of a code page 852 byte as a Unicode code point. Bytes 0-31 and 127 are the code
// page's graphic symbols, so no byte of content ever reaches the terminal as a control.
char32_t code_page_852_glyph(std::uint8_t byte);

// The byte a typed character stands for: printable ASCII 32-126 and the code page's letters
// and symbols 128-255. Never a byte below 32 or 127 (a typed smiley is no Ctrl-A). Returns
// false when the code page lacks it.
bool code_page_852_byte(char32_t code_point, std::uint8_t& byte);

// Appends the UTF-8 form of a code point; returns the number of bytes (1-4). A surrogate or
// a value past U+10FFFF is written as U+FFFD, so the terminal only ever receives valid UTF-8.
std::size_t encode_utf8(char32_t code_point, std::uint8_t* out);

}  // namespace terminal
