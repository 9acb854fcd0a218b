#include <array>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

// 10^36 < 2^120, so every power of the table is an exact 128-bit integer, rounded here by
// the same routine as every computed result.
constexpr Real6Word nearest_to_integer(real6_uint128 n) {
    auto high = static_cast<std::uint64_t>(n >> 64);
    auto low = static_cast<std::uint64_t>(n);
    int width = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
    // n = (n * 2^(128 - width)) * 2^(width - 128): the top word of the normalised n, with
    // the rest jammed into its lowest bit, stands for n at exponent width + 128.
    real6_uint128 normalised = n << (128 - width);
    auto sig = static_cast<std::uint64_t>(normalised >> 64) |
               (static_cast<std::uint64_t>(normalised) != 0);
    bool overflow = false;
    return round_pack(zero, {width + 128, sig}, overflow);
}

constexpr std::array<Real6Word, 10> make_power_of_ten_words() {
    std::array<Real6Word, 10> table{};
    real6_uint128 power = 1;
    for (Real6Word& entry : table) {
        entry = nearest_to_integer(power);
        power *= 10000;
    }
    return table;
}

constexpr std::array<Real6Word, 10> power_words = make_power_of_ten_words();

static_assert(power_words[1] == 0x1C'40'00'00'00'8E);  // 10^4, bytes 8E 00 00 00 40 1C

// The power P by which x is scaled for each |k| of 0..38: the entry for |k| / 4, then
// multiplied by ten |k| mod 4 times, each step rounded. Formed once here rather than at every
// scaling; the values are the same.
constexpr std::array<Real6Word, 39> make_scale_powers() {
    std::array<Real6Word, 39> powers{};
    for (unsigned count = 0; count < powers.size(); ++count) {
        Real6Word power = power_words[count / 4];
        for (unsigned step = 0; step < count % 4; ++step) {
            bool overflow = false;
            power = round_pack(zero, multiply_magnitude_by_ten(magnitude_of(power)), overflow);
        }
        powers[count] = power;
    }
    return powers;
}

constexpr std::array<Real6Word, 39> scale_powers = make_scale_powers();

}  // namespace

Real6Word scale_word_by_power_of_ten(Real6Word x, int k, bool& failed) {
    if (k < -38 || k > 38) {
        failed = true;
        return x;
    }
    if (k >= 0) return multiply_words(x, scale_powers[k], failed);
    return divide_words(x, scale_powers[-k], failed);
}

constinit const Real6 power_of_ten_table[10] = {
    real_from_word(power_words[0]), real_from_word(power_words[1]), real_from_word(power_words[2]),
    real_from_word(power_words[3]), real_from_word(power_words[4]), real_from_word(power_words[5]),
    real_from_word(power_words[6]), real_from_word(power_words[7]), real_from_word(power_words[8]),
    real_from_word(power_words[9])};

}  // namespace real6_detail
