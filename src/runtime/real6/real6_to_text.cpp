#include <algorithm>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

constexpr int most_kept_digits = 11;

// The digits that the text shows: D1..D(kept), every position after them reading as 0.
struct KeptDigits {
    std::uint8_t digits[12];
    int kept;
    int exponent;

    char at(int position) const {  // position 1 is D1
        return static_cast<char>('0' + (position <= kept ? digits[position - 1] : 0));
    }
};

// Keeps the digits up to the last decimal shown, at most 11, and rounds at the first digit
// dropped; a carry out of the first digit leaves the single digit 1 one place higher.
KeptDigits keep_digits(const DecimalDigits& decimal, int decimals) {
    KeptDigits result{};
    std::copy(decimal.digits, decimal.digits + 12, result.digits);
    result.exponent = decimal.exponent;
    int kept = std::min(decimals + decimal.exponent + 1, most_kept_digits);
    if (kept < 0) return result;
    result.kept = kept;
    if (decimal.digits[kept] < 5) return result;
    int position = kept - 1;
    while (position >= 0 && result.digits[position] == 9)
        result.digits[position--] = 0;
    if (position >= 0) {
        ++result.digits[position];
        return result;
    }
    result.digits[0] = 1;
    result.kept = 1;
    ++result.exponent;
    return result;
}

}  // namespace

}  // namespace real6_detail

std::uint8_t real_to_text(Real6 x, std::uint8_t decimals, std::uint8_t* text) {
    using namespace real6_detail;
    int d = std::min(decimals, real_max_decimals);
    KeptDigits shown = keep_digits(decimal_digits(x), d);
    int e = shown.exponent;
    std::uint8_t* out = text;
    if (is_negative(x)) *out++ = '-';
    if (e < 0) {
        *out++ = '0';
    } else {
        for (int position = 1; position <= e + 1; ++position)
            *out++ = shown.at(position);
    }
    if (d > 0) {
        *out++ = '.';
        int position = e + 2;
        if (e < 0) {
            int zeros = std::min(-e - 1, d);
            out = std::fill_n(out, zeros, '0');
            d -= zeros;
            position = 1;
        }
        for (int i = 0; i < d; ++i)
            *out++ = shown.at(position++);
    }
    return static_cast<std::uint8_t>(out - text);
}
