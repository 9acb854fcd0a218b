#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

// The quotient of the significands, sig_a * 2^63 / sig_b, lies in [2^62, 2^64) since they
// are within a factor of two of each other, its leading 1 at bit 62 or 63; its value is
// q * 2^(exp_a - exp_b - 63). Its bits below the 40 kept are the guard bit exactly and more;
// the remainder would only tell what lies under them, which ties away never looks at. The high
// word of the dividend is below the divisor, so where the machine divides 128 bits by 64 (as
// x86-64 does) the division is one such instruction.
Word quotient(Word a, Word b, bool& overflow) {
    if (exponent_of(a) == 0) return 0;
    if (exponent_of(b) == 0) {
        overflow = true;
        return 0;
    }
    const auto q = static_cast<std::uint64_t>(
        (static_cast<real6_uint128>(significand_of(a)) << 63) / significand_of(b));
    return round_pack(sign_of(a ^ b), exponent_of(a) - exponent_of(b) + 129, q, overflow);
}

}  // namespace real6_detail

Real6 real_divide(Real6 a, Real6 b, bool& overflow) {
    using namespace real6_detail;
    return real_of(quotient(word_of(a), word_of(b), overflow));
}
