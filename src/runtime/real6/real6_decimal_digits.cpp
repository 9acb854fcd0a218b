#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

constexpr std::uint64_t ten_to_the_11 = 100'000'000'000;

// An estimate of the decimal exponent from the binary one (77 / 256 is a little under
// log10 2): never too small, and at most one too large, which the caller corrects.
int estimated_decimal_exponent(int exponent_byte) {
    // An arithmetic shift: the quotient rounds towards minus infinity.
    int estimate = ((exponent_byte - 128) * 77 + 5) >> 8;
    // Only exponent byte 1 gives -39, a power that scale_by_power_of_ten does not take.
    return estimate < -38 ? -38 : estimate;
}

}  // namespace

DecimalDigits decimal_digits(Real6 x) {
    DecimalDigits result{};
    if (x.bytes[0] == 0) return result;
    int decimal_exponent = estimated_decimal_exponent(x.bytes[0]);
    bool failed = false;
    Real6 v = scale_by_power_of_ten(absolute(x), -decimal_exponent, failed);
    if (v.bytes[0] < 129) {
        v = multiply_by_ten(v, failed);
        --decimal_exponent;
    }
    result.exponent = decimal_exponent;
    // Now v = sig * 2^-shift, sig its 40-bit significand, lies in [1, 10): the estimate is never
    // more than one too large, and 10 times the largest real below 1 rounds down, to just
    // below 10.
    const Word w = word_of(v);
    const int shift = 168 - exponent_of(w);
    auto digits = static_cast<std::uint64_t>(
        static_cast<real6_uint128>(significand_of(w) >> 24) * ten_to_the_11 >> shift);
    for (int i = 11; i >= 0; --i) {
        result.digits[i] = static_cast<std::uint8_t>(digits % 10);
        digits /= 10;
    }
    return result;
}

}  // namespace real6_detail
