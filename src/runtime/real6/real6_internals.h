#pragma once

// Shared by the `Real6` operations and their tests: the one word every operation computes in,
// the one rounding routine every operation ends in, and what the operations call among
// themselves.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "runtime/real6/real6.h"

__extension__ typedef unsigned __int128 real6_uint128;

namespace real6_detail {

// ---------------------------------------------------------------------------------------
// The one form every operation computes in: a real as one word, its six bytes as the low 48
// bits, byte 0 lowest: the exponent byte in bits 0-7, the fraction in bits 8-46, the sign in
// bit 47. Loaded and stored as it is, it needs no packing; its significand is taken up to the
// top of a word, where a rounded result keeps its 40 bits.

using Word = std::uint64_t;

inline constexpr Word sign_bit = Word{1} << 47;
inline constexpr std::uint64_t leading_bit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t significand_mask = ~std::uint64_t{0} << 24;

constexpr int exponent_of(Word x) {
    return static_cast<int>(x & 0xFF);
}
// sign_bit for a negative real, 0 for a positive one.
constexpr Word sign_of(Word x) {
    return x & sign_bit;
}
// The 40-bit significand, the hidden bit put back, in bits 24-63: a non-zero real is
// significand * 2^(exponent - 192).
constexpr std::uint64_t significand_of(Word x) {
    return (x << 16 | leading_bit) & significand_mask;
}

// At run time on a little-endian machine a copy of a 4-byte and a 2-byte piece, which stays
// in registers (a 6-byte copy goes through memory); otherwise byte by byte.
constexpr Word word_of(Real6 x) {
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        std::uint32_t low;
        std::uint16_t high;
        std::memcpy(&low, x.bytes, sizeof low);
        std::memcpy(&high, x.bytes + sizeof low, sizeof high);
        return low | Word{high} << 32;
    }
    Word word = 0;
    for (int i = 5; i >= 0; --i)
        word = word << 8 | x.bytes[i];
    return word;
}

constexpr Real6 real_of(Word word) {
    Real6 x{};
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        const auto low = static_cast<std::uint32_t>(word);
        const auto high = static_cast<std::uint16_t>(word >> 32);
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

// The sign as stored: the top bit of the last byte.
constexpr bool is_negative(Real6 x) {
    return (x.bytes[5] & 0x80) != 0;
}
constexpr Real6 negated(Real6 x) {
    x.bytes[5] ^= 0x80;
    return x;
}
constexpr Real6 absolute(Real6 x) {
    x.bytes[5] &= 0x7F;
    return x;
}

// ---------------------------------------------------------------------------------------
// The rounding

// Every operation ends here, with its exact result: `sig` with its leading 1 at bit 62 or 63,
// as a sum, a product or a quotient leaves it, and the value sig * 2^(exp - 192) with the sign
// `sign` (as sign_of gives it). Normalised, sig keeps its top 40 bits; the 24 below are the
// guard bit and what lies under it. With ties away from zero only the guard bit decides (the
// bits under it matter only in that an operation must compute the guard bit exactly), so
// adding half of the last kept bit and cutting rounds: a sum that leaves the word has carried
// into the exponent, and the rounded significand is 2^63. The range test
// follows, on the rounded exponent: a result that rounds up to 2^127 overflows (the result is
// then zero besides the flag), and one that rounds up to 2^-128 is kept. Each operation turns
// its word into six bytes once, at its end: a compiler keeps one word in a register, where the
// six-byte results of several paths would meet in memory.
constexpr Word round_pack(Word sign, int exp, std::uint64_t sig, bool& overflow) {
    const bool top = sig >= leading_bit;
    sig = top ? sig : sig << 1;
    exp -= !top;
    std::uint64_t rounded = sig + (std::uint64_t{1} << 23);
    if (rounded < sig) {
        rounded = leading_bit;
        ++exp;
    }
    if (static_cast<unsigned>(exp - 1) >= 255) {
        if (exp > 255) overflow = true;
        return 0;
    }
    // The kept 40 bits go to bits 8-47, the leading 1 on the sign's place, which the sign
    // then takes over.
    return (rounded >> 16 & ~Word{0xFF}) + (sign + static_cast<Word>(exp) - sign_bit);
}

// The same for a non-zero `sig` whose leading 1 may stand anywhere, as a difference or a
// whole number has it.
constexpr Word normalise_round_pack(Word sign, int exp, std::uint64_t sig, bool& overflow) {
    const int shift = std::countl_zero(sig);
    return round_pack(sign, exp - shift, sig << shift, overflow);
}

// Shifts right, keeping a 1 in the lowest bit if any 1 was shifted out, so that an operand
// aligned for a subtraction still tells a difference just below a bit from one on it. Any
// distance of 63 or more gives the same as 63: the top bit alone, jammed with the rest.
constexpr std::uint64_t shift_right_jam(std::uint64_t a, unsigned distance) {
    distance = distance < 63 ? distance : 63;
    return a >> distance | ((a & ((std::uint64_t{1} << distance) - 1)) != 0);
}

// ---------------------------------------------------------------------------------------
// What the operations call among themselves

// 10 * x: the significand divided by 16 loses no bit (its low 24 are zero), and ten times
// that still fits the word, its leading 1 at bit 62 or 63, so the product is exact before the
// rounding.
constexpr Word times_ten(Word w, bool& overflow) {
    if (exponent_of(w) == 0) return 0;
    return round_pack(sign_of(w), exponent_of(w) + 4, (significand_of(w) >> 4) * 10, overflow);
}

// ---------------------------------------------------------------------------------------
// The cores of real_add and real_divide, which the square root's iteration calls as well

// Orders magnitudes: the exponent byte first, then the fraction.
constexpr Word magnitude_order(Word x) {
    return std::rotr(x & ~sign_bit, 8);
}

// |a| + |b| with the sign of a, for non-zero a and b. Aligned to the larger exponent's, the
// other's bits that fall out of the word lie below every bit of the larger and cannot reach
// the guard bit, so they need no jamming; the sum is placed one bit lower to leave room for
// its carry. Aligned 41 places or more, all of the smaller lies below half of the larger's
// last bit, and the sum rounds to the larger itself.
constexpr Word add_magnitudes(Word a, Word b, bool& overflow) {
    if (exponent_of(a) < exponent_of(b)) std::swap(a, b);
    const int distance = exponent_of(a) - exponent_of(b);
    if (distance > 40) return a;
    const std::uint64_t sum = (significand_of(a) >> 1) + (significand_of(b) >> (distance + 1));
    return round_pack(sign_of(a), exponent_of(a) + 1, sum, overflow);
}

// |a| - |b| with the sign of a, for |a| > |b| > 0: here the bits of b shifted out are
// jammed, so that the difference still tells where its guard bit lies.
constexpr Word subtract_magnitudes(Word a, Word b, bool& overflow) {
    const auto distance = static_cast<unsigned>(exponent_of(a) - exponent_of(b));
    const std::uint64_t difference =
        significand_of(a) - shift_right_jam(significand_of(b), distance);
    return normalise_round_pack(sign_of(a), exponent_of(a), difference, overflow);
}

// real_add on words.
constexpr Word sum(Word a, Word b, bool& overflow) {
    if (exponent_of(b) == 0) return a;
    if (exponent_of(a) == 0) return b;
    if (sign_of(a ^ b) == 0) return add_magnitudes(a, b, overflow);
    // Of opposite signs, the one of larger magnitude gives the sign; equal ones give zero.
    if (magnitude_order(a) == magnitude_order(b)) return 0;
    if (magnitude_order(a) > magnitude_order(b)) return subtract_magnitudes(a, b, overflow);
    return subtract_magnitudes(b, a, overflow);
}

// real_divide on words. The quotient of the 40-bit significands to 46 bits, by long division
// in two steps of 23 bits, each within a word: q = floor(2^46 * sig_a / sig_b), in
// [2^45, 2^47) since the significands lie within a factor of two of each other. Its bits below
// the 40 kept are the guard bit exactly and more; the remainder would only tell what lies under
// them, which ties away never looks at. Moved up by 17 bits, its leading 1 stands at bit 62 or
// 63, and the value is (q * 2^17) * 2^(exp_a - exp_b - 63). (A division of 128 bits would call
// a routine of the compiler's run-time library, which the program does not otherwise link.)
constexpr Word quotient(Word a, Word b, bool& overflow) {
    if (exponent_of(a) == 0) return 0;
    if (exponent_of(b) == 0) {
        overflow = true;
        return 0;
    }
    const std::uint64_t divisor = significand_of(b) >> 24;
    const std::uint64_t dividend = significand_of(a) >> 1;  // sig_a * 2^23
    const std::uint64_t high = dividend / divisor;
    const std::uint64_t low = (dividend % divisor << 23) / divisor;
    return round_pack(sign_of(a ^ b), exponent_of(a) - exponent_of(b) + 129,
                      (high << 23 | low) << 17, overflow);
}

// real_multiply with its overflow flagged rather than ending the program.
Real6 multiply_with_flag(Real6 a, Real6 b, bool& overflow);

// Entry j is the `Real6` nearest to 10^(4j).
extern const Real6 power_of_ten_table[10];

// The decimal form of |x| that the text is cut from: digits[0..11] are D1..D12, the first
// twelve digits of the scaled value v, and the value is about D1.D2...D12 * 10^exponent.
struct DecimalDigits {
    std::uint8_t digits[12];
    int exponent;
};
DecimalDigits decimal_digits(Real6 x);

}  // namespace real6_detail
