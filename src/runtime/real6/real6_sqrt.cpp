#include "runtime/error_codes.h"
#include "runtime/program_end.h"
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

// One step y' = (x / y + y) / 2 of positive reals, the quotient and the sum each rounded.
//
// When x / y lies in y's binade, both roundings fold into one floor. With u the unit of y's
// last bit, the quotient q rounds to floor_u(q + u/2); the sum with y, a multiple of u, lies
// in the binade above, and rounds to floor_2u(q + y + 3u/2), floor upon floor on grids one
// inside the other. In units of u, with X and Y the significands and q / u = 2^k * X / Y, the
// halved sum is then Y' = floor((2^(k+1) * X + 2 * Y^2 + 3 * Y) / (4 * Y)): one division of
// an 82-bit number by a 42-bit one, done in two steps within a word, and Y' is exact, so
// round_pack only packs it. The quotient lies in y's binade for k = 40 with X < Y and for
// k = 39 with X >= Y; any other step (the first one among them) takes the two operations.
Word newton_step(Word x, Word y, bool& overflow) {
    const std::uint64_t sig_x = significand_of(x) >> 24;
    const std::uint64_t sig_y = significand_of(y) >> 24;
    const int k = exponent_of(x) - 2 * exponent_of(y) + 168;
    if ((k == 40 && sig_x < sig_y) || (k == 39 && sig_x >= sig_y)) {
        const real6_uint128 n = (static_cast<real6_uint128>(sig_x) << (k + 1)) +
                                static_cast<real6_uint128>(2 * sig_y) * sig_y + 3 * sig_y;
        const std::uint64_t divisor = 4 * sig_y;
        const auto top = static_cast<std::uint64_t>(n >> 19);
        const std::uint64_t rest = static_cast<std::uint64_t>(n) & ((std::uint64_t{1} << 19) - 1);
        const std::uint64_t high = top / divisor;
        const std::uint64_t low = ((top % divisor) << 19 | rest) / divisor;
        // Y' in [2^39, 2^40]: 2^40 when the sum rounds up to the next power of two.
        return round_pack(0, exponent_of(y) + 1, (high << 19 | low) << 23, overflow);
    }
    return add_magnitudes(quotient(x, y, overflow), y, overflow) - 1;
}

}  // namespace

}  // namespace real6_detail

// Newton's iteration y' = (x / y + y) / 2 from an estimate within a factor of two, stopped
// once a step moves y by less than 2^-21 of its size: each step real_divide and real_add, and
// real_subtract for the test, here on words. The first estimate halves the exponent and the
// halving of each sum lowers it by one, both exactly. The operands stay positive and far
// inside the range, so the steps never raise their flag.
Real6 real_sqrt(Real6 x, CodeLocation location) {
    using namespace real6_detail;
    const Word w = word_of(x);
    if (exponent_of(w) == 0) return Real6{};
    if (sign_of(w) != 0) run_error(error_code::invalid_floating_point_operation, location);
    // (b - 128) / 2 rounded towards minus infinity: an arithmetic shift.
    const int first_exponent = 128 + ((exponent_of(w) - 128) >> 1);
    const int limit = first_exponent - 20;
    Word y = (w & ~Word{0xFF}) | static_cast<Word>(first_exponent);
    bool overflow = false;
    // The first quotient is exact: y has x's significand, so x / y = 2^(b - b0).
    Word next =
        add_magnitudes(static_cast<Word>(exponent_of(w) - first_exponent + 129), y, overflow) - 1;
    for (;;) {
        const Word step = sum(next, y ^ sign_bit, overflow);
        y = next;
        if (exponent_of(step) < limit) return real_of(y);
        next = newton_step(w, y, overflow);
    }
}
