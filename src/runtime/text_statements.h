#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/integer16.h"
#include "runtime/real6/real6.h"
#include "runtime/text_stream.h"

// The text statements on the two streams. Every step does nothing while `io_result` is not 0.

// Appends `count` bytes to an output stream, after width - count blanks when the field is
// wider; a longer text is never cut. The common step of every write.
void write_bytes(text_stream& stream, const std::uint8_t* bytes, std::size_t count,
                 Integer16 width);
// A text of at most 255 bytes of code page 852.
void write_text(text_stream& stream, std::string_view text, Integer16 width);
void write_char(text_stream& stream, std::uint8_t byte, Integer16 width);
// Appends 13 and 10 and closes the statement.
void write_line_end(text_stream& stream);
// Closes a write or read statement: flushes an output stream; an input stream keeps the
// rest of its line for the next read.
void end_statement(text_stream& stream);

// Cuts the next token out of an input stream into `token` (room for `limit` bytes): blanks
// and control bytes are skipped, across lines, then bytes above 32 are collected until one
// of 32 or less, or until the token holds `limit` bytes. Returns the token's length.
std::uint8_t scan_token(text_stream& stream, std::uint8_t limit, std::uint8_t* token);

// Reads a 32-bit integer; on failure `io_result` becomes 106 and the result is 0.
std::int32_t read_integer(text_stream& stream);
// A token that is not a whole real sets `io_result` to 106 and gives zero.
Real6 read_real(text_stream& stream);
// At least `width` characters, blanks first; more than 11 decimals are taken as 11, and a
// negative count as 0: the exponent form is not offered.
void write_real(text_stream& stream, Real6 x, Integer16 width, Integer16 decimals);
