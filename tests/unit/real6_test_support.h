#pragma once

// Shared by the Real6 tests: reals written as their six bytes, printed in hex, and texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

// The places of the tests' own calls of the operations that can end the program, as the
// run-time error report prints them.
inline constexpr CodeLocation test_call{0x0002, 0x00A4};
inline constexpr CodeLocation other_test_call{0x0000, 0x0010};

// "85 5C 8F C2 F5 1C": storage order, the exponent byte first.
inline std::string hex(Real6 x) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X", x.bytes[0], x.bytes[1],
                  x.bytes[2], x.bytes[3], x.bytes[4], x.bytes[5]);
    return text;
}

// Lets GoogleTest print a Real6 in a failure message.
inline void PrintTo(const Real6& x, std::ostream* out) {
    *out << hex(x);
}

inline Real6 real_bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3,
                        std::uint8_t b4, std::uint8_t b5) {
    return Real6{{b0, b1, b2, b3, b4, b5}};
}

// (-1)^negative * significand * 2^(exponent - 168), significand in [2^39, 2^40), put into the
// bytes as they are stored, without the code under test.
inline Real6 real_parts(bool negative, int exponent, std::uint64_t significand) {
    if (significand < std::uint64_t{1} << 39 || significand >= std::uint64_t{1} << 40) {
        ADD_FAILURE() << "significand " << significand << " outside [2^39, 2^40)";
    }
    if (exponent < 1 || exponent > 255) ADD_FAILURE() << "exponent " << exponent;
    Real6 x{};
    x.bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i)
        x.bytes[i] = static_cast<std::uint8_t>(significand >> (8 * (i - 1)));
    x.bytes[5] = static_cast<std::uint8_t>((x.bytes[5] & 0x7F) | (negative ? 0x80 : 0));
    return x;
}

inline const Real6 real_zero{};

inline RealConversion convert_text(const std::string& text) {
    return text_to_real(reinterpret_cast<const std::uint8_t*>(text.data()),
                        static_cast<std::uint8_t>(text.size()));
}

// The value of a text that must convert whole.
inline Real6 real_of(const std::string& text) {
    RealConversion conversion = convert_text(text);
    EXPECT_FALSE(conversion.failed) << text;
    EXPECT_EQ(conversion.unconverted, 0) << text;
    return conversion.value;
}

inline std::string text_of(Real6 x, std::uint8_t decimals) {
    std::uint8_t text[real_text_capacity];
    std::uint8_t length = real_to_text(x, decimals, text);
    return std::string(reinterpret_cast<const char*>(text), length);
}
