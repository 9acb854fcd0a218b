/*
 * Checks the conversion of texts to 32-bit integers in two ways: directly, where a failure and an
 * unconverted rest are told apart, and through read_integer, where both end as 0 with io_result
 * 106. Each half is a table whose rows hold an input and the expected outcome. The read half first
 * puts the row's line on the test device, because read_integer takes its bytes from
 * standard_input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/integer_text.h"
#include "runtime/text_statements.h"
#include "support/table_case.h"
#include "unit/runtime_test_device.h"

namespace {

struct ConversionCase {
    const char* text;
    bool failed;
    std::int32_t value;
    std::uint8_t unconverted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConversionCase; without it a failing row would be shown as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* out) {
    table_case::print(out, c.text, c.failed, c.value, c.unconverted);
}

// A row is limited to 255 bytes: the length of a longer text would be passed modulo 256.
IntegerConversion convert(const char* text) {
    return text_to_integer(reinterpret_cast<const std::uint8_t*>(text),
                           static_cast<std::uint8_t>(std::strlen(text)));
}

class TextToInteger : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TextToInteger, ConvertsOrFails) {
    const ConversionCase& c = GetParam();
    IntegerConversion result = convert(c.text);
    EXPECT_EQ(result.failed, c.failed) << c.text;
    // After a failure the other two results are not compared, so the 0, 0 of the failing rows is
    // filler.
    if (!c.failed) {
        EXPECT_EQ(result.value, c.value) << c.text;
        EXPECT_EQ(result.unconverted, c.unconverted) << c.text;
    }
}

// "+" fails because the text ends before a digit, yet "+-1" does not: the sign is taken, '-' is no
// digit, and the result is 0 with the 2 bytes "-1" left over.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToInteger,
    ::testing::Values(
        ConversionCase{"2", false, 2, 0}, ConversionCase{"+2", false, 2, 0},
        ConversionCase{"002", false, 2, 0}, ConversionCase{"$2", false, 2, 0},
        ConversionCase{"-1", false, -1, 0}, ConversionCase{"$ff", false, 255, 0},
        ConversionCase{"$FF", false, 255, 0}, ConversionCase{"-0", false, 0, 0},
        ConversionCase{"2147483647", false, 2147483647, 0},
        ConversionCase{"-2147483648", false, INT32_MIN, 0},
        ConversionCase{"2147483648", true, 0, 0}, ConversionCase{"-2147483649", true, 0, 0},
        // 2^28 * 10 is refused before it is formed, however the digits would end.
        ConversionCase{"2684354560", true, 0, 0}, ConversionCase{"268435455", false, 268435455, 0},
        ConversionCase{"99999999999", true, 0, 0},
        ConversionCase{"0000000000000000000000000000001", false, 1, 0},
        ConversionCase{"$FFFFFFFF", false, -1, 0}, ConversionCase{"$7FFFFFFF", false, INT32_MAX, 0},
        ConversionCase{"$80000000", false, INT32_MIN, 0}, ConversionCase{"-$1", false, -1, 0},
        ConversionCase{"-$80000000", false, INT32_MIN, 0}, ConversionCase{"$100000000", true, 0, 0},
        // A leading zero is no significant digit.
        ConversionCase{"$0FFFFFFFF", false, -1, 0}, ConversionCase{"", true, 0, 0},
        ConversionCase{"+", true, 0, 0}, ConversionCase{"-", true, 0, 0},
        ConversionCase{"$", true, 0, 0}, ConversionCase{"-$", true, 0, 0},
        // The first byte that is no digit of the form in use starts the rest.
        ConversionCase{"1.0", false, 1, 2}, ConversionCase{"1e2", false, 1, 2},
        ConversionCase{"0x10", false, 0, 3}, ConversionCase{"$1G", false, 1, 1},
        ConversionCase{"12a", false, 12, 1}, ConversionCase{"+-1", false, 0, 2},
        ConversionCase{"x", false, 0, 1}));

struct ReadCase {
    const char* line;
    std::int32_t value;
    std::uint16_t io_result;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    table_case::print(out, c.line, c.value, c.io_result);
}

class ReadInteger : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadInteger, GivesTheValueOr106AndZero) {
    const ReadCase& c = GetParam();
    test_device::start({std::string(c.line) + "\r\n"});
    EXPECT_EQ(read_integer(standard_input), c.value) << c.line;
    // The bare name is the run-time's global error code, the member is the one the row expects.
    EXPECT_EQ(io_result, c.io_result) << c.line;
}

// 65538 is 2^16 + 2, so a value cut to 16 bits would show up as 2. "1.0" converts to 1 with 2
// bytes left over in the table above, but a read accepts no such rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInteger,
    ::testing::Values(ReadCase{"2", 2, 0}, ReadCase{"  +2  ", 2, 0}, ReadCase{"$2", 2, 0},
                      ReadCase{"65538", 65538, 0}, ReadCase{"2147483647", INT32_MAX, 0},
                      ReadCase{"2147483648", 0, 106}, ReadCase{"-2147483649", 0, 106},
                      ReadCase{"1.0", 0, 106}, ReadCase{"1e2", 0, 106}, ReadCase{"0x10", 0, 106},
                      ReadCase{"+", 0, 106}, ReadCase{"-", 0, 106}, ReadCase{"$", 0, 106},
                      ReadCase{"x", 0, 106}, ReadCase{"\xA7", 0, 106}));

}  // namespace
