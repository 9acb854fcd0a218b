#include "runtime/error_codes.h"
#include "runtime/program_end.h"
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

// The significand placed at the top of a word: the top four bytes above the lowest fraction
// byte, and the hidden bit put over the sign.
constexpr std::uint64_t significand_at_top(Real6Pieces x) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x.high)) << 32 |
           std::uint64_t{x.fraction_low} << 24 | std::uint64_t{1} << 63;
}

// The sign as the word holds it: widening the signed top bytes puts it in bit 47 among others.
constexpr Real6Word sign_of(Real6Pieces x) {
    return static_cast<Real6Word>(std::int64_t{x.high}) & sign_bit;
}

Real6Word multiply_pieces(Real6Pieces a, Real6Pieces b, bool& overflow) {
    Exponent exp_a = a.exponent;
    Exponent exp_b = b.exponent;
    if (exp_a == 0 || exp_b == 0) [[unlikely]]
        return zero;
    // The exact 128-bit product of the significands at the top of their words has its leading
    // 1 at bit 126 or 127, so its high word holds every bit the rounding needs (the low word
    // only sticky ones, which ties away never looks at).
    real6_uint128 product =
        static_cast<real6_uint128>(significand_at_top(a)) * significand_at_top(b);
    auto sig_z = static_cast<std::uint64_t>(product >> 64);
    return round_pack(sign_of(a) ^ sign_of(b), normalised_by_one(exp_a + exp_b - 128, sig_z),
                      overflow);
}

}  // namespace

Real6Word multiply_words(Real6Word a, Real6Word b, bool& overflow) {
    return multiply_pieces(pieces_of(real_from_word(a)), pieces_of(real_from_word(b)), overflow);
}

[[gnu::flatten]] Real6Word multiply_or_end(CodeLocation location, Real6Pieces a, Real6Pieces b) {
    bool overflow = false;
    Real6Word z = multiply_pieces(a, b, overflow);
    if (overflow) run_error(error_code::floating_point_overflow, location);
    return z;
}

}  // namespace real6_detail
