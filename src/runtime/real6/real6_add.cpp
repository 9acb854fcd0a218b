/*
 * Adds and subtracts six-byte reals through one word routine, sum.
 */
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

using namespace real6_detail;

Real6 real_add(Real6 a, Real6 b, bool& overflow) {
    return real_of(sum(word_of(a), word_of(b), overflow));
}

Real6 real_subtract(Real6 a, Real6 b, bool& overflow) {
    // Flipping the sign of a zero b is harmless: sum tests only its exponent byte.
    return real_of(sum(word_of(a), word_of(b) ^ sign_bit, overflow));
}
