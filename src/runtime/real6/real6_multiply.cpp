#include "runtime/error_codes.h"
#include "runtime/program_end.h"
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

// The exact 128-bit product of the two significands has its leading 1 at bit 126 or 127, so
// its high word holds every bit the rounding needs (the low word only bits under the guard
// bit, which ties away never looks at).
Word product(Word a, Word b, bool& overflow) {
    if (exponent_of(a) == 0 || exponent_of(b) == 0) return 0;
    const real6_uint128 exact = static_cast<real6_uint128>(significand_of(a)) * significand_of(b);
    return round_pack(sign_of(a ^ b), exponent_of(a) + exponent_of(b) - 128,
                      static_cast<std::uint64_t>(exact >> 64), overflow);
}

}  // namespace

Real6 multiply_with_flag(Real6 a, Real6 b, bool& overflow) {
    return real_of(product(word_of(a), word_of(b), overflow));
}

}  // namespace real6_detail

Real6 real_multiply(Real6 a, Real6 b, CodeLocation location) {
    using namespace real6_detail;
    bool overflow = false;
    const Word z = product(word_of(a), word_of(b), overflow);
    if (overflow) run_error(error_code::floating_point_overflow, location);
    return real_of(z);
}
