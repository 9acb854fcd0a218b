// The representation and the one rounding routine: parts, the sticky shift, round-and-pack
// at its carries and range edges, and the table of powers of ten.

#include <gtest/gtest.h>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"
#include "support/table_case.h"
#include "unit/real6_mpfr_oracle.h"
#include "unit/real6_test_support.h"

namespace {

using real6_detail::shift_right_jam;

// The rounding as the operations use it, its result seen as a real.
Real6 round_pack(bool sign, int exp, std::uint64_t sig, bool& overflow) {
    return real6_detail::real_of(
        real6_detail::round_pack(sign ? real6_detail::sign_bit : 0, exp, sig, overflow));
}

Real6 normalise_round_pack(bool sign, int exp, std::uint64_t sig, bool& overflow) {
    return real6_detail::real_of(
        real6_detail::normalise_round_pack(sign ? real6_detail::sign_bit : 0, exp, sig, overflow));
}

// Bit 63 is the leading one of a normalised significand; bits 63 to 24 are the 40 that survive
// rounding.
constexpr std::uint64_t top = std::uint64_t{1} << 63;
// The first bit below the 40 kept by round_pack, and everything below it.
constexpr std::uint64_t guard = std::uint64_t{1} << 23;
// Bits 22 to 0 all set, the largest remainder that must still round down when the guard bit is
// clear.
constexpr std::uint64_t below_guard = guard - 1;

// A real taken apart into its parts and put back together, as the operations do it.
Real6 parts_packed_again(Real6 x) {
    using namespace real6_detail;
    const Word u = word_of(x);
    bool overflow = false;
    return real_of(
        real6_detail::round_pack(sign_of(u), exponent_of(u), significand_of(u), overflow));
}

TEST(Real6Parts, TakeTheBytesApartAndBackUnchanged) {
    using namespace real6_detail;
    // 19.62 negated: the six bytes in their places of the word, in a constant expression too.
    static_assert(word_of(Real6{{0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x9C}}) == 0x9CF5C28F5C85u);
    Real6 x = real_bytes(0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x1C);  // 19.62
    EXPECT_EQ(sign_of(word_of(x)), 0u);
    EXPECT_EQ(exponent_of(word_of(x)), 0x85);
    // 168534516695, hidden bit included, at the top of the word
    EXPECT_EQ(significand_of(word_of(x)), 0x9CF5C28F5Cu << 24);
    EXPECT_EQ(parts_packed_again(x), x);

    Real6 negative = real_bytes(0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x9C);
    EXPECT_EQ(sign_of(word_of(negative)), sign_bit);
    EXPECT_EQ(significand_of(word_of(negative)), significand_of(word_of(x)));
    EXPECT_EQ(parts_packed_again(negative), negative);

    for (Real6 edge :
         {real_bytes(0x01, 0, 0, 0, 0, 0), real_bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF)})
        EXPECT_EQ(parts_packed_again(edge), edge);

    // A zero is known by its exponent byte alone, whatever the other bytes hold.
    EXPECT_EQ(exponent_of(word_of(real_bytes(0x00, 0x12, 0x34, 0x56, 0x78, 0xFA))), 0);
}

struct ShiftCase {
    std::uint64_t a;
    unsigned distance;
    std::uint64_t expected;
};

void PrintTo(const ShiftCase& c, std::ostream* out) {
    table_case::print(out, table_case::hex(c.a), c.distance, table_case::hex(c.expected));
}

class ShiftRightJam : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftRightJam, KeepsAOneForAnyBitShiftedOut) {
    const ShiftCase& c = GetParam();
    EXPECT_EQ(shift_right_jam(c.a, c.distance), c.expected)
        << std::hex << c.a << " >> " << std::dec << c.distance;
}

// 0x108 >> 4 is 0x10 with 8 lost, so the lowest bit is set and gives 0x11, the same as the exact
// 0x110 >> 4. Distances of 64 and more need care because a plain C++ shift by the full width is
// undefined: a nonzero input must become 1, and zero must stay 0.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftRightJam,
                         ::testing::Values(ShiftCase{0x1234, 0, 0x1234}, ShiftCase{0x100, 4, 0x10},
                                           ShiftCase{0x101, 4, 0x11}, ShiftCase{0x108, 4, 0x11},
                                           ShiftCase{0x110, 4, 0x11}, ShiftCase{top, 63, 1},
                                           ShiftCase{top | 1, 62, 3}, ShiftCase{top, 64, 1},
                                           ShiftCase{1, 200, 1}, ShiftCase{0, 70, 0}));

struct RoundCase {
    const char* what;
    bool sign;
    int exp;
    std::uint64_t sig;
    Real6 expected;
    bool overflow;
};

void PrintTo(const RoundCase& c, std::ostream* out) {
    table_case::print(out, c.what, c.sign, c.exp, table_case::hex(c.sig), c.expected, c.overflow);
}

class RoundPack : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundPack, RoundsToNearestTiesAwayThenTestsTheRange) {
    const RoundCase& c = GetParam();
    // Starts false so that the cases without overflow also show that the routine does not raise
    // the flag for them.
    bool overflow = false;
    EXPECT_EQ(round_pack(c.sign, c.exp, c.sig, overflow), c.expected) << c.what;
    EXPECT_EQ(overflow, c.overflow) << c.what;
}

constexpr std::uint64_t all_ones = ~std::uint64_t{0};
// 0xFFFFFFFFFF000000: all 40 kept bits set and nothing below them, so adding the guard bit makes
// the rounding carry out of the top.
constexpr std::uint64_t largest_kept = all_ones & ~(guard | below_guard);

// The range is tested after rounding. With exponent 0, largest_kept | guard carries to exponent 1
// and survives as 2^-128, where an earlier test would have made it zero; with exponent 255 the
// same carry gives 256 and overflows. Overflow gives zero with the flag set, while a value too
// small gives zero with the flag clear.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundPack,
    ::testing::Values(
        RoundCase{"exact one", false, 129, top, real_bytes(0x81, 0, 0, 0, 0, 0), false},
        RoundCase{"just below halfway", false, 129, top | below_guard,
                  real_bytes(0x81, 0, 0, 0, 0, 0), false},
        RoundCase{"halfway goes up", false, 129, top | guard, real_bytes(0x81, 1, 0, 0, 0, 0),
                  false},
        RoundCase{"halfway goes up when negative too", true, 129, top | guard,
                  real_bytes(0x81, 1, 0, 0, 0, 0x80), false},
        RoundCase{"above halfway", false, 129, top | guard | 1, real_bytes(0x81, 1, 0, 0, 0, 0),
                  false},
        RoundCase{"carry into the exponent", false, 129, all_ones, real_bytes(0x82, 0, 0, 0, 0, 0),
                  false},
        RoundCase{"largest value", false, 255, largest_kept | below_guard,
                  real_bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F), false},
        RoundCase{"rounds up to 2^127", false, 255, largest_kept | guard, real_zero, true},
        RoundCase{"exponent 256", true, 256, top, real_zero, true},
        RoundCase{"smallest value", false, 1, top, real_bytes(0x01, 0, 0, 0, 0, 0), false},
        RoundCase{"below 2^-128", false, 0, largest_kept | below_guard, real_zero, false},
        RoundCase{"rounds up to 2^-128", false, 0, largest_kept | guard,
                  real_bytes(0x01, 0, 0, 0, 0, 0), false},
        RoundCase{"far below", true, -300, top, real_zero, false}));

TEST(NormaliseRoundPack, NormalisesFirst) {
    bool overflow = false;
    // The value is sig * 2^(exp - 192): 1 and 10 as integers.
    EXPECT_EQ(normalise_round_pack(false, 192, 1, overflow), real_bytes(0x81, 0, 0, 0, 0, 0));
    EXPECT_EQ(normalise_round_pack(true, 192, 10, overflow), real_bytes(0x84, 0, 0, 0, 0, 0xA0));
    // 2^40 + 1 has one bit too many and lies exactly halfway.
    EXPECT_EQ(normalise_round_pack(false, 192, (std::uint64_t{1} << 40) + 1, overflow),
              real_parts(false, 169, (std::uint64_t{1} << 39) + 1));
    // A sum's or a product's leading 1 at bit 62, as round_pack itself takes it.
    EXPECT_EQ(round_pack(false, 130, top >> 1, overflow), real_bytes(0x81, 0, 0, 0, 0, 0));
    // Normalised past the bottom of the range.
    EXPECT_EQ(normalise_round_pack(false, 63, 1, overflow), real_zero);
    EXPECT_FALSE(overflow);
}

TEST(PowerOfTenTable, EachEntryIsTheRealNearestToItsPower) {
    // Entry j holds 10^(4j). This one is checked against written bytes, independently of MPFR:
    // 10000 is below 2^14, so the exponent is 128 + 14 = 0x8E.
    EXPECT_EQ(real6_detail::power_of_ten_table[1], real_bytes(0x8E, 0x00, 0x00, 0x00, 0x40, 0x1C));
    for (unsigned j = 0; j < 10; ++j) {
        Mpfr power;
        // The power is rounded to 40 bits with ties away from zero, as the reals are, and the
        // return value is 0 only when nothing was lost.
        int inexact = round_nearest_away(mpfr_ui_pow_ui, power, 10ul, 4ul * j);
        EXPECT_EQ(real6_detail::power_of_ten_table[j], expected_real(power).value)
            << "10^" << 4 * j;
        // 10^16 = 5^16 * 2^16 with 5^16 < 2^40 is the last exact one.
        EXPECT_EQ(inexact == 0, j <= 4) << "10^" << 4 * j;
    }
}

}  // namespace
