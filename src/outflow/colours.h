#pragma once

#include <cstdint>

// The colours of the PC text palette that the demonstration draws in, by their palette
// numbers; the console maps them to the terminal's own.
namespace colours {

inline constexpr std::uint8_t black = 0;
inline constexpr std::uint8_t green = 2;
inline constexpr std::uint8_t red = 4;
inline constexpr std::uint8_t light_blue = 9;
inline constexpr std::uint8_t yellow = 14;

}  // namespace colours
