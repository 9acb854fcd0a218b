// Reading reals: the spellings and limits of the syntax, what is left unconverted, and the
// read step on the input stream.

#include <gtest/gtest.h>

#include <string>

#include "runtime/real6/real6.h"
#include "runtime/runtime_state.h"
#include "runtime/text_statements.h"
#include "support/table_case.h"
#include "unit/real6_mpfr_oracle.h"
#include "unit/real6_test_support.h"
#include "unit/runtime_test_device.h"

namespace {

// Exponent byte first, significand from low byte to high: 0x85 is 133, so the scale is 2^(133 -
// 129) = 16, and 19.62 / 16 = 1.22625, whose fraction fills the other five bytes. The top bit of
// the last byte is the sign, clear here.
const Real6 nineteen_point_six_two = real_bytes(0x85, 0x5C, 0x8F, 0xC2, 0xF5, 0x1C);

class SpellingOf1962 : public ::testing::TestWithParam<const char*> {};

TEST_P(SpellingOf1962, GivesItsNearestReal) {
    EXPECT_EQ(real_of(GetParam()), nineteen_point_six_two) << GetParam();
}

// The spellings reduce to the same whole number and power of ten: 1.962E1 has three fraction
// digits, so its scale is 1 - 3 = -2, as in 1962E-2. Only 19.620 differs, as 19620 with scale -3.
// One rounded division then gives the same bits.
INSTANTIATE_TEST_SUITE_P(Cases, SpellingOf1962,
                         ::testing::Values("19.62", "019.62", "19.620", "1.962E1", "1962E-2",
                                           "+19.62", "1962e-2", "0.1962E+2", "196.2E-1"));

struct AcceptedCase {
    const char* text;
    Real6 expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the case type; otherwise a failing case prints as raw bytes.
void PrintTo(const AcceptedCase& c, std::ostream* out) {
    table_case::print(out, c.text, c.expected);
}

class TextAccepted : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(TextAccepted, ConvertsWhole) {
    EXPECT_EQ(real_of(GetParam().text), GetParam().expected) << GetParam().text;
}

// Top bit of the 40-bit significand. A real is significand * 2^(exponent - 168), so this bit alone
// with exponent 129 is 1.0, and 5 is 1.25 * 4: hidden | hidden >> 2 with exponent 131.
const std::uint64_t hidden = std::uint64_t{1} << 39;

// A point without digits counts as zero, and a negative zero or underflow gives plain real_zero.
// Eleven fraction digits with E-63 make the scale -63 - 11 = -74, which is split into -36 and -38,
// the last power accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextAccepted,
    ::testing::Values(AcceptedCase{"5.", real_parts(false, 131, hidden | hidden >> 2)},
                      AcceptedCase{".5", real_parts(false, 128, hidden)},
                      AcceptedCase{"-.5", real_parts(true, 128, hidden)},
                      AcceptedCase{".", real_zero}, AcceptedCase{"-.", real_zero},
                      AcceptedCase{"-0", real_zero}, AcceptedCase{"-0.000", real_zero},
                      AcceptedCase{"1e+5", real_parts(false, 145, std::uint64_t{100000} << 23)},
                      AcceptedCase{"1E$A", real_parts(false, 162, std::uint64_t{10000000000} << 6)},
                      AcceptedCase{"1E-$A", nearest_real("1E-10")},
                      AcceptedCase{"-1E-$a", nearest_real("-1E-10")},
                      // 1E-38 is divided in two rounded steps, 10^36 then 10^2, and ends one unit
                      // below the nearest real.
                      AcceptedCase{"1E-38", real_bytes(0x02, 0x53, 0xED, 0xDC, 0xC7, 0x59)},
                      AcceptedCase{"1E-39", real_zero}, AcceptedCase{"-1E-39", real_zero},
                      AcceptedCase{"1.7E38", nearest_real("1.7E38")},
                      AcceptedCase{"1099511627775", real_parts(false, 168, (hidden << 1) - 1)},
                      AcceptedCase{"0E38", real_zero}, AcceptedCase{"0E-63", real_zero},
                      // The smallest scale taken, -74, in two steps.
                      AcceptedCase{"0.00000000000E-63", real_zero}));

TEST(TextToReal, OneE38IsOneUnitBelowTheNearestReal) {
    Real6 nearest = nearest_real("1E-38");
    Real6 read = real_of("1E-38");
    using real6_detail::significand_of;
    using real6_detail::word_of;
    // Shifting out the low 24 bits leaves the difference in units of the 40-bit significand. The
    // subtraction is unsigned, so a reading above the nearest real would wrap and fail as well.
    EXPECT_EQ((significand_of(word_of(nearest)) - significand_of(word_of(read))) >> 24, 1u);
}

class TextRejected : public ::testing::TestWithParam<const char*> {};

TEST_P(TextRejected, FailsTheConversion) {
    EXPECT_TRUE(convert_text(GetParam()).failed) << GetParam();
}

// Limits apply even to zero: 0E39 needs a power above 38, and twelve fraction digits with E-63
// give scale -75, one past the limit. The long fraction is gathered as a 40-digit whole number,
// about 1.2 * 10^39, beyond the largest real of about 1.7 * 10^38. The literal "\xB5" "5" is split
// because a hex escape would otherwise take in the following 5.
INSTANTIATE_TEST_SUITE_P(Cases, TextRejected,
                         ::testing::Values("", "+", "-", "$10", "E5", "1E", "1E+", "1E-", "1E$",
                                           "1E64", "1E-64", "1E39", "0E39", "1.8E38",
                                           "0.00000000000000E-63", "0.000000000000E-63", "0.1E-74",
                                           // The digits overflow although the value would fit.
                                           "0.1234567890123456789012345678901234567890",
                                           // A letter of code page 852.
                                           "\xA0",
                                           "\xB5"
                                           "5",
                                           "a1", ".E", "--1"));

struct RestCase {
    const char* text;
    std::uint8_t unconverted;
    Real6 value;
};

void PrintTo(const RestCase& c, std::ostream* out) {
    table_case::print(out, c.text, c.unconverted, c.value);
}

class TextWithARest : public ::testing::TestWithParam<RestCase> {};

TEST_P(TextWithARest, StopsAtTheFirstByteThatEndsTheNumber) {
    RealConversion conversion = convert_text(GetParam().text);
    EXPECT_FALSE(conversion.failed) << GetParam().text;
    EXPECT_EQ(conversion.unconverted, GetParam().unconverted) << GetParam().text;
    EXPECT_EQ(conversion.value, GetParam().value) << GetParam().text;
}

// The count covers everything from the stopping byte on: "1.5.2" leaves ".2", so 2. In "1E$Ag" the
// g is no hexadecimal digit and ends the exponent at 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWithARest,
    ::testing::Values(RestCase{"1.5.2", 2, real_parts(false, 129, hidden | hidden >> 1)},
                      RestCase{"1,5", 2, real_parts(false, 129, hidden)},
                      RestCase{"12a", 1, real_parts(false, 132, hidden | hidden >> 1)},
                      RestCase{"5.x", 1, real_parts(false, 131, hidden | hidden >> 2)},
                      RestCase{"1E1x", 1, real_parts(false, 132, hidden | hidden >> 2)},
                      RestCase{"1E$Ag", 1, real_parts(false, 162, std::uint64_t{10000000000} << 6)},
                      RestCase{"2.5-", 1, real_parts(false, 130, hidden | hidden >> 2)},
                      RestCase{"1E38E", 1, convert_text("1E38").value}));

using test_device::start;

TEST(ReadReal, CutsTheTokenAfterBlanksAndLinesAndLeavesTheRest) {
    start({"\r\n", "   \t\r\n", "  19.62 2\r\n"});
    EXPECT_EQ(read_real(standard_input), nineteen_point_six_two);
    EXPECT_EQ(io_result, 0);
    EXPECT_EQ(read_integer(standard_input), 2);
    // One refill per line: the integer comes from what the real left on the third line.
    EXPECT_EQ(test_device::refills, 3);
}

// A rest that convert_text merely reports, as in "1,5", is an error here, and the part already
// converted is dropped for zero.
TEST(ReadReal, RecordsError106AndGivesZeroForATokenThatIsNotAWholeReal) {
    for (const char* line :
         {"abc\r\n", "1,5\r\n", "1.5.2\r\n", "12a\r\n", "1E39\r\n", "-\r\n", "\xA0\r\n"}) {
        start({line});
        EXPECT_EQ(read_real(standard_input), real_zero) << line;
        EXPECT_EQ(io_result, 106) << line;
    }
}

TEST(ReadReal, TakesAtMost64BytesAndLeavesTheRestForTheNextRead) {
    // The 5 is byte 65: the first read sees only zeros, and the second continues on the same line.
    start({std::string(64, '0') + "5\r\n"});
    EXPECT_EQ(read_real(standard_input), real_zero);
    EXPECT_EQ(io_result, 0);
    EXPECT_EQ(read_real(standard_input), real_of("5"));
}

TEST(ReadReal, DoesNothingWhileAnErrorIsPending) {
    start({"19.62\r\n"});
    // Set after start, so the error is pending when the read begins; no refill shows that the
    // input was left alone.
    io_result = 106;
    EXPECT_EQ(read_real(standard_input), real_zero);
    EXPECT_EQ(test_device::refills, 0);
    EXPECT_EQ(io_result, 106);
}

}  // namespace
