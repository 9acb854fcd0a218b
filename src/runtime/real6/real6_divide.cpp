#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

// The quotient of the 40-bit significands to 46 bits, by long division in two steps of 23
// bits, each within a word: q = floor(2^46 * sig_a / sig_b), in [2^45, 2^47) since the
// significands lie within a factor of two of each other. Its bits below the 40 kept are the
// guard bit exactly and more; the remainder would only tell what lies under them, which ties
// away never looks at. Moved up by 17 bits, its leading 1 stands at bit 62 or 63, and the
// value is (q * 2^17) * 2^(exp_a - exp_b - 63). (A division of 128 bits would call a routine
// of the compiler's run-time library, which the program does not otherwise link.)
Word quotient(Word a, Word b, bool& overflow) {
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

}  // namespace real6_detail

Real6 real_divide(Real6 a, Real6 b, bool& overflow) {
    using namespace real6_detail;
    return real_of(quotient(word_of(a), word_of(b), overflow));
}
