#include "runtime/error_codes.h"
#include "runtime/program_end.h"
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

// Newton's iteration y' = (x / y + y) / 2 from an estimate within a factor of two, stopped
// once a step moves y by less than 2^-21 of its size: each step real_divide, real_add and
// real_subtract, here on words. The first estimate halves the exponent and the halving of
// each sum lowers it by one, both exactly. The operands stay positive and far inside the
// range, so the steps never raise their flag.
Real6 real_sqrt(Real6 x, CodeLocation location) {
    using namespace real6_detail;
    const Word w = word_of(x);
    if (exponent_of(w) == 0) return Real6{};
    if (sign_of(w) != 0) run_error(error_code::invalid_floating_point_operation, location);
    // (b - 128) / 2 rounded towards minus infinity: an arithmetic shift.
    const int first_exponent = 128 + ((exponent_of(w) - 128) >> 1);
    const int limit = first_exponent - 20;
    Word y = (w & ~Word{0xFF}) | static_cast<Word>(first_exponent);
    // The first quotient is exact: y has x's significand, so x / y = 2^(b - b0).
    Word x_over_y = static_cast<Word>(exponent_of(w) - first_exponent + 129);
    bool overflow = false;
    for (;;) {
        const Word next = add_magnitudes(x_over_y, y, overflow) - 1;
        const Word step = sum(next, y ^ sign_bit, overflow);
        y = next;
        if (exponent_of(step) < limit) return real_of(y);
        x_over_y = quotient(w, y, overflow);
    }
}
