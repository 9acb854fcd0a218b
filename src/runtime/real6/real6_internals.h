#pragma once

// Shared by the `Real6` operations and their tests: a real's parts as read from its word
// (real6.h has the word itself), the one rounding routine, the shifts it relies on, and the
// operations on words that the operations call among themselves.

#include <bit>
#include <cstdint>

#include "runtime/real6/real6.h"

__extension__ typedef unsigned __int128 real6_uint128;

namespace real6_detail {

// ---------------------------------------------------------------------------------------
// The parts of a real in its word: the exponent in bits 0-7, the fraction in bits 8-46, the
// sign in bit 47. The significand adds the hidden bit 2^39 to the fraction, so it lies in
// [2^39, 2^40). A zero (exponent 0) keeps whatever fraction and sign bits it has.

inline constexpr Real6Word zero = 0;
inline constexpr Real6Word sign_bit = Real6Word{1} << 47;
inline constexpr std::uint64_t hidden_bit = std::uint64_t{1} << 39;
inline constexpr std::uint64_t fraction_mask = hidden_bit - 1;

// Exponents are worked in a whole register, so that the exponent byte of a result goes into
// its word as it is, with no widening on the way.
using Exponent = std::int64_t;

constexpr Exponent exponent_of(Real6Word x) {
    return static_cast<Exponent>(x & 0xFF);
}
// The sign as the word holds it: sign_bit for a negative real, 0 for a positive one.
constexpr Real6Word sign_of(Real6Word x) {
    return x & sign_bit;
}
constexpr std::uint64_t significand_of(Real6Word x) {
    return hidden_bit | (x >> 8 & fraction_mask);
}
// The parts put back: `sign` as sign_of gives it, `sig` in [2^39, 2^40). Moved into place,
// the hidden bit of `sig` lands on the sign bit, where the mask drops it for the sign.
inline constexpr Real6Word fraction_field = fraction_mask << 8;
constexpr Real6Word pack(Real6Word sign, Exponent exponent, std::uint64_t sig) {
    return (sig << 8 & fraction_field) | sign | static_cast<std::uint8_t>(exponent);
}
Real6Word pack(bool, Exponent, std::uint64_t) = delete;  // a sign is a word: sign_of(x), not a flag

// ---------------------------------------------------------------------------------------
// The exact cores and the rounding

// Shifts right, keeping a 1 in the lowest bit if any 1 was shifted out, so that an operand
// aligned for a subtraction still tells "just below halfway" from "exactly halfway". Any
// distance of 63 or more gives the same as 63: the top bit alone, jammed with the rest.
constexpr std::uint64_t shift_right_jam(std::uint64_t a, unsigned distance) {
    distance = distance < 63 ? distance : 63;
    return a >> distance | ((a & ((std::uint64_t{1} << distance) - 1)) != 0);
}

// A magnitude taken apart: the significand in [2^39, 2^40), the value sig * 2^(exp - 168).
struct Magnitude {
    Exponent exp;
    std::uint64_t sig;
};

constexpr Magnitude magnitude_of(Real6Word x) {
    return {exponent_of(x), significand_of(x)};
}

// Orders magnitudes: the exponent first, then the significand.
constexpr std::uint64_t order_of(Magnitude m) {
    return static_cast<std::uint64_t>(m.exp) << 40 | m.sig;
}

// An exact result before rounding: `sig` with its leading 1 at bit 63, the top 40 bits to be
// kept and the 24 below them guard and sticky bits; the value is sig * 2^(exp - 192), so that
// `exp` is the exponent byte unless rounding carries.
struct Unrounded {
    Exponent exp;
    std::uint64_t sig;
};

// A non-zero `sig` whose leading 1 may stand anywhere, the value still sig * 2^(exp - 192).
constexpr Unrounded normalised(Exponent exp, std::uint64_t sig) {
    int shift = std::countl_zero(sig);
    return {exp - shift, sig << shift};
}

// The same for a `sig` whose leading 1 is at bit 62 or 63, as a sum or a product leaves it:
// a select instead of a count of leading zeros.
constexpr Unrounded normalised_by_one(Exponent exp, std::uint64_t sig) {
    bool top = (sig >> 63) != 0;
    return {top ? exp : exp - 1, top ? sig : sig << 1};
}

// To the nearest 40-bit significand, ties away from zero. With ties away only the first bit
// below the kept ones decides; the bits under it matter only in that an operation must compute
// that bit exactly (see shift_right_jam). Adding half of the last kept bit and cutting does
// that in one step: the top 40 bits of the sum are the rounded significand, and a sum that
// leaves the word is the carry, 2^39 one exponent up. Says whether it carried.
constexpr bool add_half_of_last_kept_bit(std::uint64_t sig, std::uint64_t& sum) {
    return __builtin_add_overflow(sig, std::uint64_t{1} << 23, &sum);
}

// The rounding inside a chain of steps (the root's iteration), where each step waits for the
// one before: the carry, which almost never happens, is a branch, and keeps no instruction on
// the way from one step to the next.
constexpr Magnitude round_to_40_bits(Unrounded z) {
    std::uint64_t sum;
    if (add_half_of_last_kept_bit(z.sig, sum)) [[unlikely]]
        return {z.exp + 1, hidden_bit};
    return {z.exp, sum >> 24};
}

// Every operation ends here: the rounding, then the range test, which therefore sees the
// rounded exponent: a result that rounds up to 2^127 overflows, and one that rounds up to
// 2^-128 is kept. An overflow gives zero besides the flag. Here the carry is arithmetic, not a
// branch: what stays in the word after a carry lies below the kept bits, so the hidden bit put
// back gives 2^39 (without a carry it is there already). Operations run one after another
// on independent operands went through a fifth faster than with the branch.
constexpr Real6Word round_pack(Real6Word sign, Unrounded exact, bool& overflow) {
    std::uint64_t sum;
    Exponent exp = exact.exp + add_half_of_last_kept_bit(exact.sig, sum);
    if (static_cast<std::uint64_t>(exp - 1) < 255) return pack(sign, exp, sum >> 24 | hidden_bit);
    if (exp > 255) overflow = true;
    return zero;
}
Real6Word round_pack(bool, Unrounded, bool&) = delete;

// The exact cores, on magnitudes. The significands are placed at bits 62..23, leaving bit 63
// for the carry of a sum and the 23 bits below for what alignment shifts out of the smaller
// operand; a placed significand at exponent e stands for sig * 2^((e + 1) - 192).
inline constexpr int placement = 23;

// The bits that alignment cuts off the smaller operand lie below every bit of the larger one,
// so they cannot reach the guard bit of a sum and need no jamming; the sum has its leading 1
// at bit 62 or 63. The exponents differ by at most 40: further apart, the larger operand is
// the rounded sum itself, and callers return it without coming here.
constexpr Unrounded add_magnitudes(Magnitude a, Magnitude b) {
    Magnitude larger = a.exp >= b.exp ? a : b;
    Magnitude smaller = a.exp >= b.exp ? b : a;
    Exponent distance = larger.exp - smaller.exp;
    std::uint64_t sum = (larger.sig << placement) + ((smaller.sig << placement) >> distance);
    return normalised_by_one(larger.exp + 1, sum);
}

// |larger| - |smaller|, for |larger| > |smaller|.
constexpr Unrounded subtract_magnitudes(Magnitude larger, Magnitude smaller) {
    unsigned distance = larger.exp - smaller.exp;
    std::uint64_t difference =
        (larger.sig << placement) - shift_right_jam(smaller.sig << placement, distance);
    return normalised(larger.exp + 1, difference);
}

// 10 * sig has at most 44 bits, so the exact product fits a word: its value is
// 10 * sig * 2^(e - 168), that is (10 * sig) * 2^((e + 24) - 192).
constexpr Unrounded multiply_magnitude_by_ten(Magnitude m) {
    return normalised(m.exp + 24, m.sig * 10);
}

// floor((high * 2^64 + low) / divisor) for high < divisor, so that the quotient fits a word:
// one divide instruction where the machine has it, rather than a call of the general 128-bit
// division.
constexpr std::uint64_t divide_wide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) {
        std::uint64_t quotient;
        std::uint64_t remainder;
        asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
        return quotient;
    }
#endif
    return static_cast<std::uint64_t>((static_cast<real6_uint128>(high) << 64 | low) / divisor);
}

// The dividend is placed so that the quotient fills 64 bits: sig_a * 2^64 / sig_b when
// sig_a < sig_b, else sig_a * 2^63 / sig_b, each below 2^64 since sig_a < 2 * sig_b. The value
// is (sig_a / sig_b) * 2^(exp_a - exp_b), so the quotient q stands at exponent
// exp_a - exp_b + 128, or one more for the smaller shift. Its 24 bits below the kept 40 hold
// the guard bit exactly; the remainder would only be sticky, which ties away never looks at.
constexpr Unrounded divide_magnitudes(Magnitude a, Magnitude b) {
    bool a_smaller = a.sig < b.sig;
    std::uint64_t high = a_smaller ? a.sig : a.sig >> 1;
    std::uint64_t low = a_smaller ? 0 : a.sig << 63;
    return {a.exp - b.exp + 128 + (a_smaller ? 0 : 1), divide_wide(high, low, b.sig)};
}

// ---------------------------------------------------------------------------------------
// The operations on words that only the operations and the tests call (real6.h declares the
// rest)

// The product with its overflow flagged rather than ending the program.
Real6Word multiply_words(Real6Word a, Real6Word b, bool& overflow);

// Entry j is the `Real6` nearest to 10^(4j).
extern const Real6 power_of_ten_table[10];

// The decimal form of |x| that the text is cut from: digits[0..11] are D1..D12, the first
// twelve digits of the scaled value v, and the value is about D1.D2...D12 * 10^exponent.
struct DecimalDigits {
    std::uint8_t digits[12];
    int exponent;
};
DecimalDigits decimal_digits(Real6Word x);

}  // namespace real6_detail
