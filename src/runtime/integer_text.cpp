/*
 * Turns text into a 32-bit integer: one optional sign is taken, then "$" selects hexadecimal and
 * anything else decimal. Both forms gather the magnitude unsigned, negate it last, and count as
 * unconverted the bytes from the first non-digit on.
 */
#include "runtime/integer_text.h"

namespace {

constexpr IntegerConversion failure{0, 0, true};

int hex_digit_value(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    return -1;
}

// A "$" at the very end fails, but "$G" gives 0 with one byte unconverted. All 32 bits may be used
// and no sign is checked afterwards, so "$FFFFFFFF" is -1.
IntegerConversion hexadecimal_to_integer(const std::uint8_t* bytes, std::uint8_t length,
                                         std::uint8_t at, bool negative) {
    if (at == length) return failure;
    std::uint32_t v = 0;
    for (; at < length; ++at) {
        int digit = hex_digit_value(bytes[at]);
        if (digit < 0) break;
        // A ninth significant digit would be lost.
        if ((v & 0xF0000000u) != 0) return failure;
        v = v * 16 + static_cast<std::uint32_t>(digit);
    }
    if (negative) v = 0u - v;
    return {static_cast<std::int32_t>(v), static_cast<std::uint8_t>(length - at), false};
}

IntegerConversion decimal_to_integer(const std::uint8_t* bytes, std::uint8_t length,
                                     std::uint8_t at, bool negative) {
    std::uint32_t v = 0;
    for (; at < length && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
        // Checked before the step, so v * 10 + 9 still fits in 32 bits.
        if (v >= (1u << 28)) return failure;
        v = v * 10 + (bytes[at] - '0');
    }
    std::uint8_t rest = static_cast<std::uint8_t>(length - at);
    // Zero leaves before the sign test below, which would refuse "-0" because 0 is not negative.
    if (v == 0) return {0, rest, false};
    // 2147483648 turns negative here and is refused without a minus sign, while "-2147483648"
    // passes.
    std::int32_t value = static_cast<std::int32_t>(negative ? 0u - v : v);
    // The written sign must survive: this is what bounds the range to 32 bits.
    if ((value < 0) != negative) return failure;
    return {value, rest, false};
}

}  // namespace

IntegerConversion text_to_integer(const std::uint8_t* bytes, std::uint8_t length) {
    if (length == 0) return failure;
    std::uint8_t at = 0;
    bool negative = false;
    if (bytes[0] == '+' || bytes[0] == '-') {
        negative = bytes[0] == '-';
        at = 1;
        if (at == length) return failure;
    }
    if (bytes[at] == '$') return hexadecimal_to_integer(bytes, length, at + 1, negative);
    return decimal_to_integer(bytes, length, at, negative);
}
