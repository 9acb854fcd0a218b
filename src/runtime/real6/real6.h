#pragma once

#include <cstdint>

#include "runtime/code_location.h"

// The six-byte real, in storage order: the exponent byte e (0 means zero), then the 39-bit
// fraction f from its least significant byte up, the sign in the top bit of the last byte.
// Otherwise the value is (-1)^sign * (2^39 + f) * 2^(e - 168).
struct Real6 {
    std::uint8_t bytes[6];

    friend constexpr bool operator==(const Real6&, const Real6&) = default;
};

// The two operations that end the program themselves. Overflow ends the program with run-time
// error 205 and a negative root with 207, reported at `location`, the place right after the call
// that asked for the operation; a product too small for the range is zero.
Real6 real_multiply(Real6 a, Real6 b, CodeLocation location);
Real6 real_sqrt(Real6 x, CodeLocation location);

// The inner operations. Each result is the exact one rounded to 40 bits, ties away from zero;
// one beyond the range sets the flag (which is never cleared, so one flag can watch a chain
// of steps) and gives zero; one below the range is zero without the flag.
// A zero divisor sets the flag.
Real6 real_divide(Real6 a, Real6 b, bool& overflow);
Real6 real_add(Real6 a, Real6 b, bool& overflow);
Real6 real_subtract(Real6 a, Real6 b, bool& overflow);
Real6 multiply_by_ten(Real6 x, bool& overflow);
// x * 10^k; a k outside -38..38 sets the flag and gives x unchanged.
Real6 scale_by_power_of_ten(Real6 x, int k, bool& failed);

struct RealConversion {
    Real6 value;
    // Bytes from the first one that ends the number; callers treat any rest as a failure.
    std::uint8_t unconverted;
    bool failed;
};

// A decimal real: optional sign, digits with an optional point, an optional exponent
// ("E" or "e" and an integer, decimal or "$" hexadecimal).
RealConversion text_to_real(const std::uint8_t* bytes, std::uint8_t length);

// The longest text of `real_to_text`: a sign, 39 integer digits, the point and 11 decimals.
inline constexpr std::uint8_t real_text_capacity = 52;
inline constexpr std::uint8_t real_max_decimals = 11;

// Fixed notation with `decimals` (0..11) digits after the point; at most 11 significant
// digits are shown. Writes into `text` (room for `real_text_capacity` bytes) and returns the
// length.
std::uint8_t real_to_text(Real6 x, std::uint8_t decimals, std::uint8_t* text);
