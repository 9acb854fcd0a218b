#include <array>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

// 10^36 < 2^120, so every power of the table is an exact 128-bit integer, rounded here by
// the same routine as every computed result: the top word of the normalised n, with the rest
// jammed into its lowest bit, stands for n at exponent width + 128.
constexpr Word nearest_to_integer(real6_uint128 n) {
    const auto high = static_cast<std::uint64_t>(n >> 64);
    const auto low = static_cast<std::uint64_t>(n);
    const int width = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
    const real6_uint128 normalised = n << (128 - width);
    const auto sig = static_cast<std::uint64_t>(normalised >> 64) |
                     (static_cast<std::uint64_t>(normalised) != 0);
    bool overflow = false;
    return round_pack(0, width + 128, sig, overflow);
}

constexpr std::array<Real6, 10> make_power_of_ten_table() {
    std::array<Real6, 10> table{};
    real6_uint128 power = 1;
    for (Real6& entry : table) {
        entry = real_of(nearest_to_integer(power));
        power *= 10000;
    }
    return table;
}

constexpr std::array<Real6, 10> powers = make_power_of_ten_table();

static_assert(powers[1] == Real6{{0x8E, 0x00, 0x00, 0x00, 0x40, 0x1C}});  // 10^4

// The power P by which x is scaled for each |k| of 0..38: the entry for |k| / 4, then
// multiplied by ten |k| mod 4 times, each step rounded. Formed once here rather than at every
// scaling; the values are the same.
constexpr std::array<Real6, 39> make_scale_powers() {
    std::array<Real6, 39> scale{};
    for (unsigned count = 0; count < scale.size(); ++count) {
        Word power = word_of(powers[count / 4]);
        for (unsigned step = 0; step < count % 4; ++step) {
            bool overflow = false;
            power = times_ten(power, overflow);
        }
        scale[count] = real_of(power);
    }
    return scale;
}

constexpr std::array<Real6, 39> scale_powers = make_scale_powers();

}  // namespace

constinit const Real6 power_of_ten_table[10] = {powers[0], powers[1], powers[2], powers[3],
                                                powers[4], powers[5], powers[6], powers[7],
                                                powers[8], powers[9]};

}  // namespace real6_detail

Real6 scale_by_power_of_ten(Real6 x, int k, bool& failed) {
    using namespace real6_detail;
    if (k < -38 || k > 38) {
        failed = true;
        return x;
    }
    if (k >= 0) return multiply_with_flag(x, scale_powers[k], failed);
    return real_divide(x, scale_powers[-k], failed);
}
