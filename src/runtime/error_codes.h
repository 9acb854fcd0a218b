#pragma once

#include <cstdint>

// The codes the program can end with, each named once. The I/O errors are left in io_result
// by the text statements and raised by the io_check after them; the arithmetic ones are
// raised by the operation that meets them.
namespace error_code {

inline constexpr std::uint16_t file_not_open_for_input = 104;
inline constexpr std::uint16_t file_not_open_for_output = 105;
inline constexpr std::uint16_t invalid_numeric_format = 106;
inline constexpr std::uint16_t floating_point_overflow = 205;
inline constexpr std::uint16_t invalid_floating_point_operation = 207;

// The end at once, without a report: the break key, the signals that end it, a terminal that
// has gone away.
inline constexpr std::uint16_t ended_at_once = 255;

}  // namespace error_code
