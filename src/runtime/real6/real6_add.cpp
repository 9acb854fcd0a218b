#include <utility>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

// |a| - |b| with the sign of a, or |b| - |a| with the other sign when |b| is larger; equal
// magnitudes give zero. Kept out of line: the sum of two reals of one sign then needs no
// registers saved for the values this path holds.
[[gnu::noinline]] Real6Word sub_mags(Real6Word a, Real6Word b, bool& overflow) {
    Magnitude magnitude_a = magnitude_of(a);
    Magnitude magnitude_b = magnitude_of(b);
    if (order_of(magnitude_a) == order_of(magnitude_b)) return zero;
    if (order_of(magnitude_a) > order_of(magnitude_b)) {
        return round_pack(sign_of(a), subtract_magnitudes(magnitude_a, magnitude_b), overflow);
    }
    return round_pack(sign_of(a) ^ sign_bit, subtract_magnitudes(magnitude_b, magnitude_a),
                      overflow);
}

// The larger exponent first, as words: one exchange of two registers. Always inlined, so that
// the sum of two reals of one sign is one straight run of code wherever add_words is inlined.
[[gnu::always_inline]] inline Real6Word add_mags(Real6Word a, Real6Word b, bool& overflow) {
    if (exponent_of(a) < exponent_of(b)) std::swap(a, b);
    // Aligned 41 places or more, all of b lies below half of a's last bit, and the sum rounds
    // to a itself.
    if (exponent_of(a) - exponent_of(b) > 40) return a;
    return round_pack(sign_of(a), add_magnitudes(magnitude_of(a), magnitude_of(b)), overflow);
}

}  // namespace

Real6Word add_words(Real6Word a, Real6Word b, bool& overflow) {
    if (exponent_of(b) == 0) return a;
    if (exponent_of(a) == 0) return b;
    if (sign_of(a ^ b) == 0) return add_mags(a, b, overflow);
    return sub_mags(a, b, overflow);
}

Real6Word subtract_words(Real6Word a, Real6Word b, bool& overflow) {
    return add_words(a, b ^ sign_bit, overflow);
}

}  // namespace real6_detail
