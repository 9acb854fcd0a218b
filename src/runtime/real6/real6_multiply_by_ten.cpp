/*
 * Multiplies a real's word by ten in one rounding: the product is exact until round_pack cuts it.
 */
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

Real6Word multiply_word_by_ten(Real6Word x, bool& overflow) {
    if (exponent_of(x) == 0) return zero;
    return round_pack(sign_of(x), multiply_magnitude_by_ten(magnitude_of(x)), overflow);
}

}  // namespace real6_detail
