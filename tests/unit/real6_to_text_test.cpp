// Writing reals: the velocities the demonstration shows, the rounding of the kept digits, the
// field width and the decimals, and the write step on the output stream.

#include <gtest/gtest.h>

#include <string>

#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"
#include "runtime/runtime_state.h"
#include "runtime/text_statements.h"
#include "support/table_case.h"
#include "unit/real6_mpfr_oracle.h"
#include "unit/real6_test_support.h"
#include "unit/runtime_test_device.h"

namespace {

const Real6 nineteen_point_six_two = real_bytes(0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x1C);

// What a write statement of x puts on the output stream.
std::string written(Real6 x, Integer16 width, Integer16 decimals) {
    test_device::start();
    write_real(standard_output, x, width, decimals);
    end_statement(standard_output);
    EXPECT_EQ(io_result, 0);
    return test_device::everything_written();
}

std::string digit_text(const real6_detail::DecimalDigits& decimal) {
    std::string text;
    for (std::uint8_t d : decimal.digits)
        text += static_cast<char>('0' + d);
    return text;
}

struct VelocityCase {
    const char* height;
    const char* velocity;
};

void PrintTo(const VelocityCase& c, std::ostream* out) {
    table_case::print(out, c.height, c.velocity);
}

class VelocityText : public ::testing::TestWithParam<VelocityCase> {};

TEST_P(VelocityText, IsTheRootOf1962TimesTheHeightWithTwoDecimals) {
    Real6 height = real_of(GetParam().height);
    Real6 product = real_multiply(nineteen_point_six_two, height, test_call);
    Real6 velocity = real_sqrt(product, test_call);
    EXPECT_EQ(written(velocity, 4, 2), GetParam().velocity) << GetParam().height;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VelocityText,
    ::testing::Values(VelocityCase{"0", "0.00"}, VelocityCase{"0.01", "0.44"},
                      VelocityCase{"1", "4.43"}, VelocityCase{"5.093", "10.00"},
                      VelocityCase{"10", "14.01"}, VelocityCase{"100", "44.29"},
                      VelocityCase{"1000", "140.07"}, VelocityCase{"1000000", "4429.45"},
                      VelocityCase{"1E10", "442944.69"},
                      VelocityCase{"1E30", "4429446918100000.00"}));

struct WriteCase {
    const char* number;  // the real written is the one nearest to it
    Integer16 width;
    Integer16 decimals;
    const char* text;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    table_case::print(out, c.number, c.width, c.decimals, c.text);
}

class WriteReal : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteReal, WritesTheFixedForm) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(written(nearest_real(c.number), c.width, c.decimals), c.text)
        << c.number << " width " << c.width << " decimals " << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteReal,
    ::testing::Values(
        // A halfway digit rounds up.
        WriteCase{"0.125", 0, 2, "0.13"}, WriteCase{"0.5", 4, 0, "   1"},
        WriteCase{"1.5", 4, 0, "   2"}, WriteCase{"2.5", 4, 0, "   3"},
        // 9.995 is held a little below, 99.995 scales to the digits 999950000000.
        WriteCase{"9.995", 4, 2, "9.99"}, WriteCase{"99.995", 4, 2, "100.00"},
        WriteCase{"0.999", 4, 2, "1.00"},
        // The first digit decides when no digit is kept.
        WriteCase{"0.005", 4, 2, "0.01"}, WriteCase{"0.0049", 4, 2, "0.00"},
        // No more than 11 significant digits.
        WriteCase{"1234567890.125", 4, 2, "1234567890.10"},
        WriteCase{"1E20", 4, 2, "100000000000000000000.00"}, WriteCase{"-1.5", 4, 2, "-1.50"},
        WriteCase{"-0.001", 4, 2, "-0.00"}, WriteCase{"3.14159265358979", 10, 2, "      3.14"},
        WriteCase{"3.14159265358979", 4, 11, "3.14159265360"},
        WriteCase{"3.14159265358979", 4, 12, "3.14159265360"},
        WriteCase{"3.14159265358979", 4, 32767, "3.14159265360"}, WriteCase{"0", 4, 2, "0.00"},
        WriteCase{"0", 0, 0, "0"}, WriteCase{"-7", 0, 0, "-7"},
        WriteCase{"0.0001234567", 0, 11, "0.00012345670"}, WriteCase{"12.5", 1, 0, "13"},
        WriteCase{"999.9996", 0, 3, "1000.000"},
        // The exponent form that a negative count would select is never asked for.
        WriteCase{"2.5", 0, -1, "3"}, WriteCase{"2.9387358771E-39", 0, 11, "0.00000000000"},
        WriteCase{"-1E38", 0, 0, "-100000000000000000000000000000000000000"}));

TEST(WriteReal, TheLongestTextHas52Characters) {
    Real6 most_negative = real_bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
    std::string text = written(most_negative, 0, 11);
    EXPECT_EQ(text, "-170141183460000000000000000000000000000.00000000000");
    EXPECT_EQ(text.size(), real_text_capacity);
}

TEST(WriteReal, NinetyNinePoint995ScalesToItsTwelveDigits) {
    real6_detail::DecimalDigits decimal = real6_detail::decimal_digits(nearest_real("99.995"));
    EXPECT_EQ(digit_text(decimal), "999950000000");
    EXPECT_EQ(decimal.exponent, 1);
}

// The largest real below 1 is below 1 after scaling, and 10 times it rounds to the largest
// real below 10, 10 - 2^-36: its digits carry into a 1 whatever the decimals.
TEST(WriteReal, TheLargestRealBelowOneCarriesIntoOne) {
    Real6 below_one = real_bytes(0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
    real6_detail::DecimalDigits decimal = real6_detail::decimal_digits(below_one);
    EXPECT_EQ(digit_text(decimal), "999999999998");
    EXPECT_EQ(decimal.exponent, -1);
    EXPECT_EQ(written(below_one, 0, 2), "1.00");
    EXPECT_EQ(written(below_one, 0, 11), "1.00000000000");
}

TEST(WriteReal, WritesNothingWhileAnErrorIsPending) {
    test_device::start();
    io_result = 106;
    write_real(standard_output, nineteen_point_six_two, 10, 2);
    EXPECT_EQ(standard_output.position, 0);
    EXPECT_EQ(io_result, 106);
}

TEST(WriteReal, RecordsError105OnAStreamNotOpenForOutput) {
    test_device::start();
    write_real(standard_input, nineteen_point_six_two, 10, 2);
    EXPECT_EQ(io_result, 105);
    EXPECT_TRUE(test_device::everything_written().empty());
}

TEST(WriteReal, AppendsToWhatTheStatementHoldsAlready) {
    test_device::start();
    write_text(standard_output, "V=", 0);
    write_real(standard_output, nineteen_point_six_two, 6, 1);
    write_text(standard_output, " m/s", 0);
    end_statement(standard_output);
    EXPECT_EQ(test_device::everything_written(), "V=  19.6 m/s");
}

}  // namespace
