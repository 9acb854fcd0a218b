#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runtime/code_location.h"

// The six-byte real, in storage order: the exponent byte e
// (0 means zero), then the 39-bit fraction f from its least significant byte up, the sign in
// the top bit of the last byte. Otherwise the value is (-1)^sign * (2^39 + f) * 2^(e - 168).
// Aligned on two bytes, the size staying six, so that a copy moves three 16-bit pieces rather
// than six single bytes.
struct alignas(2) Real6 {
    std::uint8_t bytes[6];

    friend constexpr bool operator==(const Real6&, const Real6&) = default;
};

// How a Real6 crosses a call: the operations are compiled on words, each taking its operands
// and giving its result as the low 48 bits of a word, byte 0 the lowest. A word travels in one
// register; the six-byte struct is taken apart and put together again on both sides of every
// call. The operations below only turn their operands into words and the result back.
namespace real6_detail {

using Real6Word = std::uint64_t;

// The six bytes copied as a 4-byte and a 2-byte piece, which the compiler keeps in registers;
// copied whole or byte by byte, they go through memory one byte at a time.
constexpr Real6Word word_of(Real6 x) {
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        std::uint32_t low;
        std::uint16_t high;
        std::memcpy(&low, x.bytes, sizeof low);
        std::memcpy(&high, x.bytes + sizeof low, sizeof high);
        return low | Real6Word{high} << 32;
    }
    Real6Word word = 0;
    for (int i = 5; i >= 0; --i)
        word = word << 8 | x.bytes[i];
    return word;
}

constexpr Real6 real_from_word(Real6Word word) {
    Real6 x{};
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        auto low = static_cast<std::uint32_t>(word);
        auto high = static_cast<std::uint16_t>(word >> 32);
        std::memcpy(x.bytes, &low, sizeof low);
        std::memcpy(x.bytes + sizeof low, &high, sizeof high);
        return x;
    }
    for (std::uint8_t& byte : x.bytes) {
        byte = static_cast<std::uint8_t>(word);
        word >>= 8;
    }
    return x;
}

// A real as the multiply reads it: three pieces of its bytes, each one load. From these its
// significand is two shifts and the hidden bit away, where a word would first have to be
// joined from its two halves, then shifted and masked. The top four bytes are kept signed, so
// that widened to a word their top bit, the sign, fills the word's upper half.
struct Real6Pieces {
    std::uint8_t exponent;
    std::uint8_t fraction_low;  // the fraction's lowest byte
    std::int32_t high;          // the rest of the fraction, the sign in bit 31
};

constexpr Real6Pieces pieces_of(Real6 x) {
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        std::int32_t high;
        std::memcpy(&high, x.bytes + 2, sizeof high);
        return {x.bytes[0], x.bytes[1], high};
    }
    std::uint32_t high = 0;
    for (int i = 5; i >= 2; --i)
        high = high << 8 | x.bytes[i];
    return {x.bytes[0], x.bytes[1], static_cast<std::int32_t>(high)};
}

// The location first: it then stays in its register through the 128-bit product, which takes
// the register of the third argument.
Real6Word multiply_or_end(CodeLocation location, Real6Pieces a, Real6Pieces b);
Real6Word sqrt_word_or_end(Real6Word x, CodeLocation location);
Real6Word divide_words(Real6Word a, Real6Word b, bool& overflow);
Real6Word add_words(Real6Word a, Real6Word b, bool& overflow);
Real6Word subtract_words(Real6Word a, Real6Word b, bool& overflow);
Real6Word multiply_word_by_ten(Real6Word x, bool& overflow);
Real6Word scale_word_by_power_of_ten(Real6Word x, int k, bool& failed);

}  // namespace real6_detail

// The two operations that end the program themselves. Overflow ends the program with run-time error
// 205 and a negative root with 207, reported at `location`, the place right after the call that
// asked for the operation; a product too small for the range is zero.
inline Real6 real_multiply(Real6 a, Real6 b, CodeLocation location) {
    using namespace real6_detail;
    return real_from_word(multiply_or_end(location, pieces_of(a), pieces_of(b)));
}
inline Real6 real_sqrt(Real6 x, CodeLocation location) {
    using namespace real6_detail;
    return real_from_word(sqrt_word_or_end(word_of(x), location));
}

// The inner operations. Each result is the exact one rounded to 40 bits, ties away from zero;
// one beyond the range sets the flag (which is never cleared, so one flag can watch a chain
// of steps) and gives zero; one below the range is zero without the flag.
// A zero divisor sets the flag.
inline Real6 real_divide(Real6 a, Real6 b, bool& overflow) {
    using namespace real6_detail;
    return real_from_word(divide_words(word_of(a), word_of(b), overflow));
}
inline Real6 real_add(Real6 a, Real6 b, bool& overflow) {
    using namespace real6_detail;
    return real_from_word(add_words(word_of(a), word_of(b), overflow));
}
inline Real6 real_subtract(Real6 a, Real6 b, bool& overflow) {
    using namespace real6_detail;
    return real_from_word(subtract_words(word_of(a), word_of(b), overflow));
}
inline Real6 multiply_by_ten(Real6 x, bool& overflow) {
    using namespace real6_detail;
    return real_from_word(multiply_word_by_ten(word_of(x), overflow));
}
// x * 10^k; a k outside -38..38 sets the flag and gives x unchanged.
inline Real6 scale_by_power_of_ten(Real6 x, int k, bool& failed) {
    using namespace real6_detail;
    return real_from_word(scale_word_by_power_of_ten(word_of(x), k, failed));
}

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
