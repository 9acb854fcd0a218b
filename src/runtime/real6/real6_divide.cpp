/*
 * Divides two reals held as words, settling zeros before the magnitudes are divided and rounded.
 */
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

Real6Word divide_words(Real6Word a, Real6Word b, bool& overflow) {
    // Tested before the divisor, so 0 / 0 gives zero and leaves the flag alone.
    if (exponent_of(a) == 0) return zero;
    if (exponent_of(b) == 0) {
        overflow = true;
        return zero;
    }
    return round_pack(sign_of(a ^ b), divide_magnitudes(magnitude_of(a), magnitude_of(b)),
                      overflow);
}

}  // namespace real6_detail
