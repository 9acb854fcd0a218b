#include "runtime/error_codes.h"
#include "runtime/program_end.h"
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

// The exponent byte of y' - y rounded, as real_subtract gives it; 0 for equal values.
int exponent_of_difference(Magnitude a, Magnitude b) {
    if (order_of(a) == order_of(b)) return 0;
    Unrounded difference =
        order_of(a) > order_of(b) ? subtract_magnitudes(a, b) : subtract_magnitudes(b, a);
    return round_to_40_bits(difference).exp;
}

}  // namespace

// Newton's iteration y' = (x / y + y) / 2 from an estimate within a factor of two, stopped
// once a step moves y by less than 2^-21 of its size. The first estimate halves the exponent
// and the halving of each sum lowers it by one, both exactly.
//
// Each step is real_divide, real_add and real_subtract, done here on magnitudes with their
// exact cores and the same rounding: the operands are positive and far inside the range, so
// no sign, zero or range case can arise, and the loop keeps the values taken apart.
Real6Word sqrt_word_or_end(Real6Word x, CodeLocation location) {
    if (exponent_of(x) == 0) return zero;
    if (sign_of(x)) run_error(error_code::invalid_floating_point_operation, location);
    Magnitude mx = magnitude_of(x);
    // (b - 128) / 2 rounded towards minus infinity: an arithmetic shift.
    int b0 = 128 + ((mx.exp - 128) >> 1);
    int limit = b0 - 20;
    Magnitude y{b0, mx.sig};
    // The first quotient is exact: y has x's significand, so x / y = 2^(b - b0).
    Magnitude quotient{mx.exp - b0 + 129, hidden_bit};
    for (;;) {
        Magnitude sum = round_to_40_bits(add_magnitudes(quotient, y));
        Magnitude next{sum.exp - 1, sum.sig};
        int step_exponent = exponent_of_difference(next, y);
        y = next;
        if (step_exponent < limit) return pack(zero, y.exp, y.sig);
        quotient = round_to_40_bits(divide_magnitudes(mx, y));
    }
}

}  // namespace real6_detail
