#include <bit>
#include <utility>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

using namespace real6_detail;

namespace {

// Orders magnitudes: the exponent byte first, then the fraction.
constexpr Word magnitude_order(Word x) {
    return std::rotr(x & ~sign_bit, 8);
}

// |a| + |b| for reals of one sign. Aligned to the larger exponent's, the other's bits that
// fall out of the word lie below every bit of the larger and cannot reach the guard bit, so
// they need no jamming; the sum is placed one bit lower to leave room for its carry. Aligned
// 41 places or more, all of the smaller lies below half of the larger's last bit, and the sum
// rounds to the larger itself.
Word add_magnitudes(Word a, Word b, bool& overflow) {
    if (exponent_of(a) < exponent_of(b)) std::swap(a, b);
    const int distance = exponent_of(a) - exponent_of(b);
    if (distance > 40) return a;
    const std::uint64_t sum = (significand_of(a) >> 1) + (significand_of(b) >> (distance + 1));
    return round_pack(sign_of(a), exponent_of(a) + 1, sum, overflow);
}

// |a| - |b| with the sign of a, for |a| > |b|: here the bits of b shifted out are jammed, so
// that the difference still tells where its guard bit lies.
Word subtract_magnitudes(Word a, Word b, bool& overflow) {
    const auto distance = static_cast<unsigned>(exponent_of(a) - exponent_of(b));
    const std::uint64_t difference =
        significand_of(a) - shift_right_jam(significand_of(b), distance);
    return normalise_round_pack(sign_of(a), exponent_of(a), difference, overflow);
}

}  // namespace

namespace real6_detail {

Word sum(Word a, Word b, bool& overflow) {
    if (exponent_of(b) == 0) return a;
    if (exponent_of(a) == 0) return b;
    if (sign_of(a ^ b) == 0) return add_magnitudes(a, b, overflow);
    // Of opposite signs, the one of larger magnitude gives the sign; equal ones give zero.
    if (magnitude_order(a) == magnitude_order(b)) return 0;
    if (magnitude_order(a) > magnitude_order(b)) return subtract_magnitudes(a, b, overflow);
    return subtract_magnitudes(b, a, overflow);
}

}  // namespace real6_detail

Real6 real_add(Real6 a, Real6 b, bool& overflow) {
    return real_of(sum(word_of(a), word_of(b), overflow));
}

Real6 real_subtract(Real6 a, Real6 b, bool& overflow) {
    return real_of(sum(word_of(a), word_of(b) ^ sign_bit, overflow));
}
