// The arithmetic at its defined edges: zeros, the halfway product, overflow and underflow, the
// run-time errors of the two operations the demonstration uses, and square roots.

#include <gtest/gtest.h>

#include <functional>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"
#include "support/memory_platform.h"
#include "unit/real6_mpfr_oracle.h"
#include "unit/real6_test_support.h"
#include "unit/runtime_test_device.h"

namespace {

using memory_platform::ProcessEnded;

// The first byte is the exponent, the other five the significand from its low byte up, with the
// sign in the top bit of the last byte and a leading one that is not stored. The value is 1.f *
// 2^(exponent - 129): here 0x85 gives 2^4 and the fraction 0.22625, so 16 * 1.22625 = 19.62.
const Real6 nineteen_point_six_two = real_bytes(0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x1C);
const Real6 one = real_bytes(0x81, 0, 0, 0, 0, 0);
const Real6 two = real_bytes(0x82, 0, 0, 0, 0, 0);
const Real6 four = real_bytes(0x83, 0, 0, 0, 0, 0);
const Real6 ten = real_bytes(0x84, 0, 0, 0, 0, 0x20);
const Real6 minus_four = real_bytes(0x83, 0, 0, 0, 0, 0x80);
const Real6 two_to_the_126 = real_bytes(0xFF, 0, 0, 0, 0, 0);
// (2^40 - 1) * 2^87, one step below 2^127.
const Real6 largest = real_bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
// 2^(1 - 129) = 2^-128, since an exponent byte of 0 is kept for zero.
const Real6 smallest = real_bytes(0x01, 0, 0, 0, 0, 0);
const Real6 three_quarters = real_bytes(0x80, 0, 0, 0, 0, 0x40);

// How a program ended: its exit status and the text it had put on standard output by then.
struct Ending {
    int status;
    std::string report;
};

// Runs an operation that must end the program, and returns how it ended.
Ending ending_of(const std::function<void()>& operation) {
    test_device::start();
    // The memory platform ends a process by throwing ProcessEnded, so the test survives the end
    // and can look at the status and the output.
    try {
        operation();
    } catch (const ProcessEnded& ended) {
        return {ended.status, memory_platform::standard_output()};
    }
    // Reached when the operation returns normally; the status -1 then also fails the caller's
    // comparison with 205 or 207.
    ADD_FAILURE() << "the program did not end";
    return {-1, ""};
}

TEST(RealMultiply, AnyZeroFactorGivesSixZeroBytes) {
    // A zero is known by its exponent byte alone, whatever the others hold.
    const Real6 odd_zero = real_bytes(0x00, 0x12, 0x34, 0x56, 0x78, 0x9A);
    for (Real6 x : {nineteen_point_six_two, minus_four, largest, smallest}) {
        for (Real6 z : {real_zero, odd_zero}) {
            EXPECT_EQ(real_multiply(x, z, test_call), real_zero) << hex(x);
            EXPECT_EQ(real_multiply(z, x, test_call), real_zero) << hex(x);
        }
    }
}

TEST(RealMultiply, ExactlyHalfwayGoesToTheLargerMagnitudeForEverySign) {
    // (1 + 3 * 2^-39) * 1.5 = 1.5 + 4.5 * 2^-39.
    const std::uint64_t hidden = std::uint64_t{1} << 39;
    const std::uint64_t one_and_a_half = hidden | hidden >> 1;
    for (bool negative_a : {false, true}) {
        for (bool negative_b : {false, true}) {
            Real6 a = real_parts(negative_a, 129, hidden + 3);
            Real6 b = real_parts(negative_b, 129, one_and_a_half);
            // In units of 2^-39 the product lies 4.5 above 1.5, and the tie must give 5. Cutting
            // off or rounding ties to even would give 4, and rounding ties towards plus infinity
            // would give 4 for the negative products.
            Real6 expected = real_parts(negative_a != negative_b, 129, one_and_a_half + 5);
            EXPECT_EQ(real_multiply(a, b, test_call), expected) << hex(a);
            EXPECT_EQ(real_multiply(b, a, test_call), expected) << hex(a);
        }
    }
}

TEST(RealMultiply, AProductBelowTheRangeIsZeroWithoutAnError) {
    // 0.75 * 2^-128 is nearer to 2^-128 than to zero, yet it becomes zero: a product below the
    // range is not rounded up into it.
    EXPECT_EQ(real_multiply(smallest, three_quarters, test_call), real_zero);
    EXPECT_EQ(real_multiply(three_quarters, smallest, test_call), real_zero);
    // 2^-128 itself stays.
    EXPECT_EQ(real_multiply(smallest, one, test_call), smallest);
}

TEST(RealMultiply, OverflowEndsTheProgramWithError205AtItsCall) {
    // 2^126 * 2 = 2^127, just past the largest real. The address in the report is the one
    // test_call carries.
    Ending ending = ending_of([] { real_multiply(two_to_the_126, two, test_call); });
    EXPECT_EQ(ending.status, 205);
    EXPECT_EQ(ending.report, "Runtime error 205 at 0002:00A4.\r\n");
}

TEST(RealMultiply, AProductThatRoundsUpTo2To127Overflows) {
    // (2^40 - 1) * 2^87 * (1 + 2^-39) lies above 2^127 - 2^86, the halfway point.
    Real6 just_above_one = real_bytes(0x81, 1, 0, 0, 0, 0);
    EXPECT_EQ(ending_of([&] { real_multiply(largest, just_above_one, test_call); }).status, 205);
    // The largest real as an operand is no overflow in itself; the product decides.
    EXPECT_EQ(real_multiply(largest, one, test_call), largest);
}

TEST(MultiplyByTen, GivesWhatTheProductWithTenGives) {
    // The last operand is just under 2^123, and ten times that is just under 1.25 * 2^126, which
    // still fits. With the exponent byte one higher the product would overflow.
    for (Real6 x : {nineteen_point_six_two, minus_four, smallest, three_quarters,
                    real_bytes(0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F)}) {
        bool overflow = false;
        EXPECT_EQ(multiply_by_ten(x, overflow), real_multiply(x, ten, test_call)) << hex(x);
        EXPECT_FALSE(overflow);
    }
    bool overflow = false;
    EXPECT_EQ(multiply_by_ten(real_zero, overflow), real_zero);
    // Unlike real_multiply, an overflow here does not end the program: it raises the flag and
    // gives zero.
    EXPECT_EQ(multiply_by_ten(largest, overflow), real_zero);
    EXPECT_TRUE(overflow);
}

TEST(RealAddAndSubtract, AZeroOperandGivesTheOtherOne) {
    bool overflow = false;
    Real6 minus_nineteen_point_six_two = real_bytes(0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x9C);
    EXPECT_EQ(real_add(real_zero, nineteen_point_six_two, overflow), nineteen_point_six_two);
    EXPECT_EQ(real_add(nineteen_point_six_two, real_zero, overflow), nineteen_point_six_two);
    EXPECT_EQ(real_subtract(nineteen_point_six_two, real_zero, overflow), nineteen_point_six_two);
    EXPECT_EQ(real_subtract(real_zero, nineteen_point_six_two, overflow),
              minus_nineteen_point_six_two);
    EXPECT_FALSE(overflow);
}

TEST(RealAddAndSubtract, TheDifferenceOfEqualValuesIsSixZeroBytes) {
    bool overflow = false;
    for (Real6 x : {nineteen_point_six_two, minus_four, largest, smallest}) {
        EXPECT_EQ(real_subtract(x, x, overflow), real_zero) << hex(x);
        Real6 negated = x;
        // Flips the sign bit, so the same cancellation is also reached through an addition.
        negated.bytes[5] ^= 0x80;
        EXPECT_EQ(real_add(x, negated, overflow), real_zero) << hex(x);
    }
    EXPECT_FALSE(overflow);
}

TEST(RealAddAndSubtract, FlagOverflowAndUnderflowToZero) {
    bool overflow = false;
    EXPECT_EQ(real_add(largest, largest, overflow), real_zero);
    EXPECT_TRUE(overflow);
    // 2^-127 * (1 + 2^-39) - 2^-127 = 2^-166, far below 2^-128.
    overflow = false;
    Real6 two_to_the_minus_127 = real_bytes(0x02, 0, 0, 0, 0, 0);
    EXPECT_EQ(real_subtract(real_bytes(0x02, 1, 0, 0, 0, 0), two_to_the_minus_127, overflow),
              real_zero);
    // Underflow leaves the flag down; the zero result is its sole trace.
    EXPECT_FALSE(overflow);
}

TEST(RealDivide, ZeroDividendGivesZeroAndAZeroDivisorIsFlagged) {
    bool overflow = false;
    EXPECT_EQ(real_divide(real_zero, four, overflow), real_zero);
    EXPECT_FALSE(overflow);
    // A zero divisor is judged by the flag alone; the value returned with it is left open.
    real_divide(four, real_zero, overflow);
    EXPECT_TRUE(overflow);
    // Lowered again so that the next check sees the flag raised by the overflow, largest / 0.75
    // being about 1.33 * 2^127.
    overflow = false;
    EXPECT_EQ(real_divide(largest, three_quarters, overflow), real_zero);
    EXPECT_TRUE(overflow);
}

TEST(ScaleByPowerOfTen, RefusesPowersBeyond38AndKeepsTheValue) {
    for (int k : {-39, 39, -1000, 1000}) {
        bool failed = false;
        // A refused power hands back the operand itself, not zero.
        EXPECT_EQ(scale_by_power_of_ten(nineteen_point_six_two, k, failed), nineteen_point_six_two);
        EXPECT_TRUE(failed) << k;
    }
    bool failed = false;
    EXPECT_EQ(scale_by_power_of_ten(nineteen_point_six_two, 0, failed), nineteen_point_six_two);
    EXPECT_EQ(scale_by_power_of_ten(real_zero, 38, failed), real_zero);
    // Entry 1 of the table is 10^4, so scaling one by 4 must reproduce it, and scaling it by -4
    // must return to one.
    EXPECT_EQ(scale_by_power_of_ten(one, 4, failed), real6_detail::power_of_ten_table[1]);
    EXPECT_EQ(scale_by_power_of_ten(real6_detail::power_of_ten_table[1], -4, failed), one);
    EXPECT_NE(scale_by_power_of_ten(four, -38, failed), real_zero);
    EXPECT_FALSE(failed);
    // The power 38 is accepted, but 2 * 10^38 exceeds 2^127, about 1.7 * 10^38, so an overflow
    // raises the same flag as a refused power.
    scale_by_power_of_ten(two, 38, failed);
    EXPECT_TRUE(failed);
}

TEST(RealSqrt, OfZeroSquaresAndTwo) {
    EXPECT_EQ(real_sqrt(real_zero, test_call), real_zero);
    // A zero with the sign bit set is still zero, and no error.
    EXPECT_EQ(real_sqrt(real_bytes(0, 0, 0, 0, 0, 0x80), test_call), real_zero);
    EXPECT_EQ(real_sqrt(four, test_call), two);
    EXPECT_EQ(real_sqrt(real_bytes(0x85, 0, 0, 0, 0, 0), test_call), four);
    EXPECT_EQ(real_sqrt(one, test_call), one);
    EXPECT_EQ(real_sqrt(two, test_call), nearest_real("1.41421356237309504880"));
}

TEST(RealSqrt, OfANegativeValueEndsTheProgramWithError207AtItsCall) {
    Ending ending = ending_of([] { real_sqrt(minus_four, test_call); });
    EXPECT_EQ(ending.status, 207);
    EXPECT_EQ(ending.report, "Runtime error 207 at 0002:00A4.\r\n");
    // Even the negative value closest to zero, -2^-128, is an error, and a second call address
    // shows that the report follows the argument.
    EXPECT_EQ(
        ending_of([] { real_sqrt(real_bytes(0x01, 0, 0, 0, 0, 0x80), other_test_call); }).report,
        "Runtime error 207 at 0000:0010.\r\n");
}

TEST(RealSqrt, AtTheEndsOfTheRange) {
    Mpfr root;
    Mpfr exact;
    // Each end of the range is tried with an odd and an even exponent byte, as halving the
    // exponent treats the two differently.
    for (Real6 x : {smallest, largest, real_bytes(0x02, 0, 0, 0, 0, 0),
                    real_bytes(0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F)}) {
        set_real(exact, x);
        round_nearest_away(mpfr_sqrt, root, static_cast<mpfr_srcptr>(exact));
        Real6 nearest = expected_real(root).value;
        mpfr_nextabove(root);
        Real6 next = expected_real(root).value;
        Real6 z = real_sqrt(x, test_call);
        // The root may be the nearest real or the next larger one. For 0xFE with all significand
        // bits set, the exact root lies just below the midpoint of 2^63 - 2^23 and 2^63, so the
        // first is the nearest and the second is accepted too.
        EXPECT_TRUE(z == nearest || z == next) << hex(x) << " gave " << hex(z);
    }
}

}  // namespace
