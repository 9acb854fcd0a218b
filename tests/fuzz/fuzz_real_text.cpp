// Reals read from text and written as text.
//
// Input: the first byte chooses the count of decimals (0..15, of which 12 and more must
// write as 11 do); the next six bytes are a Real6 taken as it stands, any exponent, sign and
// fraction; the rest is a token for text_to_real. Every written text must have the fixed
// form (a sign only where the sign bit is set, the integer part without leading zeros, the
// point and exactly the decimals asked for, at most 52 characters), and every conversion
// must keep its rest within the token and give a number that writes in that form too.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/real6/real6.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

bool is_digit(std::uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

void check_fixed_form(Real6 x, std::uint8_t decimals) {
    std::uint8_t text[real_text_capacity + 8];
    std::memset(text, 0xA5, sizeof text);
    const std::uint8_t length = real_to_text(x, decimals, text);
    require(length <= real_text_capacity);
    require(text[real_text_capacity] == 0xA5);

    const std::uint8_t shown = decimals > real_max_decimals ? real_max_decimals : decimals;
    std::uint8_t same[real_text_capacity];
    require(real_to_text(x, shown, same) == length);
    require(std::memcmp(text, same, length) == 0);

    std::size_t at = 0;
    const bool negative = (x.bytes[5] & 0x80) != 0;
    require((length > 0 && text[0] == '-') == negative);
    if (negative) ++at;
    const std::size_t integer_start = at;
    while (at < length && is_digit(text[at]))
        ++at;
    const std::size_t integer_digits = at - integer_start;
    require(integer_digits >= 1 && integer_digits <= 39);
    require(integer_digits == 1 || text[integer_start] != '0');
    if (shown == 0) {
        require(at == length);
        return;
    }
    require(at < length && text[at] == '.');
    ++at;
    require(length - at == shown);
    for (; at < length; ++at)
        require(is_digit(text[at]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return 0;
    const std::uint8_t decimals = data[0] & 0x0F;
    Real6 raw;
    std::memcpy(raw.bytes, data + 1, sizeof raw.bytes);
    check_fixed_form(raw, decimals);

    const std::uint8_t length = static_cast<std::uint8_t>(size - 7 > 64 ? 64 : size - 7);
    const RealConversion read = text_to_real(data + 7, length);
    require(read.unconverted <= length);
    if (read.failed) return 0;
    // A computed zero is six bytes 0, never a negative zero.
    if (read.value.bytes[0] == 0) {
        const Real6 zero{};
        require(read.value == zero);
    }
    check_fixed_form(read.value, decimals);
    return 0;
}
