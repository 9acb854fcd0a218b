#include "runtime/error_codes.h"
#include "runtime/program_end.h"
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

Real6Word multiply_words(Real6Word a, Real6Word b, bool& overflow) {
    Exponent exp_a = exponent_of(a);
    Exponent exp_b = exponent_of(b);
    if (exp_a == 0 || exp_b == 0) [[unlikely]]
        return zero;
    Real6Word sign_z = sign_of(a ^ b);
    // The significands placed at the top of their words: the exact 128-bit product of those
    // has its leading 1 at bit 126 or 127, so its high word holds every bit the rounding
    // needs (the low word only sticky ones, which ties away never looks at).
    real6_uint128 product =
        static_cast<real6_uint128>(significand_of(a) << 24) * (significand_of(b) << 24);
    auto sig_z = static_cast<std::uint64_t>(product >> 64);
    return round_pack(sign_z, normalised_by_one(exp_a + exp_b - 128, sig_z), overflow);
}

[[gnu::flatten]] Real6Word multiply_words_or_end(CodeLocation location, Real6Word a, Real6Word b) {
    bool overflow = false;
    Real6Word z = multiply_words(a, b, overflow);
    if (overflow) run_error(error_code::floating_point_overflow, location);
    return z;
}

}  // namespace real6_detail
