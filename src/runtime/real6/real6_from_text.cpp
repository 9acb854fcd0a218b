#include "runtime/integer_text.h"
#include "runtime/real6/real6.h"
#include "runtime/real6/real6_internals.h"

namespace real6_detail {

namespace {

// Exponents beyond this are refused before any scaling.
constexpr int exponent_limit = 63;
// scale_by_power_of_ten takes at most 10^-38 at once; a smaller scale is taken in two steps,
// so the smallest scale read is -36 - 38.
constexpr int single_step_scale_limit = -36;
// Below this every whole number is a real, so the digit steps are exact.
constexpr std::uint64_t exact_integer_limit = std::uint64_t{1} << 40;

struct Cursor {
    const std::uint8_t* bytes;
    std::uint8_t length;
    std::uint8_t position;

    bool at_end() const { return position == length; }
    bool next_is(std::uint8_t byte) const { return !at_end() && bytes[position] == byte; }
    bool next_is_digit() const {
        return !at_end() && bytes[position] >= '0' && bytes[position] <= '9';
    }
    std::uint8_t take_digit() { return static_cast<std::uint8_t>(bytes[position++] - '0'); }
};

// A whole number below 2^40, exactly.
Real6 whole_number(std::uint64_t n) {
    bool overflow = false;
    return n == 0 ? Real6{}
                  : real_of(normalise_round_pack(0, 192, n, overflow));  // n * 2^(192 - 192)
}

// The accumulator of the digits: each digit is taken in by two rounded steps, a * 10 and
// then + d. While the value is a whole number below 2^40 both steps are exact, so it is kept
// as an integer until a digit would take it beyond, and as a real from then on.
struct Accumulator {
    std::uint64_t whole = 0;
    bool is_real = false;
    Real6 real{};
    bool overflow = false;

    Real6 value() const { return is_real ? real : whole_number(whole); }
};

// The digits at the cursor as long as they keep the accumulator a whole number below 2^40,
// with everything in registers.
void take_whole_digits(Cursor& cursor, Accumulator& accumulator) {
    std::uint64_t whole = accumulator.whole;
    std::uint8_t position = cursor.position;
    for (; position < cursor.length; ++position) {
        unsigned digit = cursor.bytes[position] - unsigned{'0'};
        if (digit > 9 || whole * 10 + digit >= exact_integer_limit) break;
        whole = whole * 10 + digit;
    }
    cursor.position = position;
    accumulator.whole = whole;
}

void take_rounded_digits(Cursor& cursor, Accumulator& accumulator) {
    if (!accumulator.is_real) {
        accumulator.real = whole_number(accumulator.whole);
        accumulator.is_real = true;
    }
    while (cursor.next_is_digit()) {
        Real6 tenfold = multiply_by_ten(accumulator.real, accumulator.overflow);
        accumulator.real =
            real_add(tenfold, whole_number(cursor.take_digit()), accumulator.overflow);
    }
}

// Returns how many digits were taken.
int take_digits(Cursor& cursor, Accumulator& accumulator) {
    std::uint8_t start = cursor.position;
    if (!accumulator.is_real) take_whole_digits(cursor, accumulator);
    if (cursor.next_is_digit()) take_rounded_digits(cursor, accumulator);
    return cursor.position - start;
}

Real6 scale(Real6 value, int decimal_scale, bool& failed) {
    if (decimal_scale < single_step_scale_limit) {
        value = scale_by_power_of_ten(value, single_step_scale_limit, failed);
        decimal_scale -= single_step_scale_limit;
    }
    return scale_by_power_of_ten(value, decimal_scale, failed);
}

RealConversion failure(const Cursor& cursor) {
    return {Real6{}, static_cast<std::uint8_t>(cursor.length - cursor.position), true};
}

}  // namespace

}  // namespace real6_detail

RealConversion text_to_real(const std::uint8_t* bytes, std::uint8_t length) {
    using namespace real6_detail;
    Cursor cursor{bytes, length, 0};
    if (cursor.at_end()) return failure(cursor);
    bool negative = cursor.next_is('-');
    if (negative || cursor.next_is('+')) ++cursor.position;

    Accumulator accumulator;
    int decimal_scale = 0;
    int integer_digits = take_digits(cursor, accumulator);
    // Without integer digits the point is required; with them it is optional.
    if (integer_digits == 0 && !cursor.next_is('.')) return failure(cursor);
    if (cursor.next_is('.')) {
        ++cursor.position;
        decimal_scale = -take_digits(cursor, accumulator);
    }

    auto unconverted = static_cast<std::uint8_t>(cursor.length - cursor.position);
    if (cursor.next_is('E') || cursor.next_is('e')) {
        ++cursor.position;
        IntegerConversion exponent = text_to_integer(
            bytes + cursor.position, static_cast<std::uint8_t>(cursor.length - cursor.position));
        if (exponent.failed || exponent.value < -exponent_limit ||
            exponent.value > exponent_limit) {
            return failure(cursor);
        }
        decimal_scale += exponent.value;
        unconverted = exponent.unconverted;
    }

    bool failed = false;
    Real6 value = scale(accumulator.value(), decimal_scale, failed);
    if (failed || accumulator.overflow) return failure(cursor);
    // A zero is unsigned: "-0" is 0.
    if (negative && value != Real6{}) value = negated(value);
    return {value, unconverted, false};
}
