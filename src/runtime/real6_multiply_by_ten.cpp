/*
 * Multiplies a real by ten with a single rounding, first on its word and then, through a thin
 * wrapper, on the `Real6` itself.
 */
#include "runtime/real6.h"
#include "runtime/real6_internals.h"

namespace real6_detail {

Real6Word multiply_word_by_ten(Real6Word x, bool& overflow) {
    if (exponent_of(x) == 0) return zero;
    return round_pack(sign_of(x), multiply_magnitude_by_ten(magnitude_of(x)), overflow);
}

}  // namespace real6_detail

[[gnu::flatten]] Real6 multiply_by_ten(Real6 x, bool& overflow) {
    using namespace real6_detail;
    return real_of(multiply_word_by_ten(word_of(x), overflow));
}
