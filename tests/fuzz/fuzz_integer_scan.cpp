// Bytes read as lines of standard_input, cut into tokens and converted to integers.
//
// Input: the first byte's low bit chooses the way in: typed on the console (each byte a key,
// through the line editor), or the process's standard input as it stands before the console
// binds the streams (raw bytes, controls and all). Every token must keep its limit and hold
// no blank or control byte, and every conversion must agree with a plain reading of the
// integer syntax.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "runtime/integer_text.h"
#include "runtime/runtime_start.h"
#include "runtime/runtime_state.h"
#include "runtime/text_statements.h"
#include "runtime/text_stream.h"
#include "support/memory_platform.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr std::uint8_t token_limit = 32;
constexpr std::uint8_t guard = 0xA5;

int digit_value(std::uint8_t byte, bool hexadecimal) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (!hexadecimal) return -1;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

// An optional sign, then decimal digits in -2147483648..2147483647, or "$" and hexadecimal
// digits whose value fits in 32 bits, taken as two's complement and negated modulo 2^32.
// The first byte that is no digit ends the number; the rest is left unconverted.
IntegerConversion expected_conversion(const std::uint8_t* bytes, std::uint8_t length) {
    constexpr IntegerConversion failure{0, 0, true};
    std::size_t at = 0;
    bool negative = false;
    if (length > 0 && (bytes[0] == '+' || bytes[0] == '-')) {
        negative = bytes[0] == '-';
        ++at;
    }
    if (at == length) return failure;
    const bool hexadecimal = bytes[at] == '$';
    if (hexadecimal && ++at == length) return failure;
    std::uint64_t magnitude = 0;
    for (; at < length; ++at) {
        const int digit = digit_value(bytes[at], hexadecimal);
        if (digit < 0) break;
        magnitude = magnitude * (hexadecimal ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (magnitude > 0xFFFFFFFFu) return failure;
    }
    const auto unconverted = static_cast<std::uint8_t>(length - at);
    if (hexadecimal) {
        std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
        if (negative) pattern = 0u - pattern;
        return {static_cast<std::int32_t>(pattern), unconverted, false};
    }
    if (magnitude > (negative ? 2147483648u : 2147483647u)) return failure;
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return {static_cast<std::int32_t>(value), unconverted, false};
}

void check_token(const std::uint8_t* token, std::uint8_t length) {
    require(length <= token_limit);
    require(token[token_limit] == guard);
    for (std::uint8_t i = 0; i < length; ++i)
        require(token[i] > 32);
    const IntegerConversion found = text_to_integer(token, length);
    const IntegerConversion expected = expected_conversion(token, length);
    require(found.failed == expected.failed);
    if (expected.failed) return;
    require(found.value == expected.value);
    require(found.unconverted == expected.unconverted);
}

void scan_all_tokens() {
    for (;;) {
        std::uint8_t token[token_limit + 1];
        token[token_limit] = guard;
        const std::uint8_t length = scan_token(standard_input, token_limit, token);
        require(io_result == 0);
        // Only the process's standard input ends; the console waits for another line.
        if (length == 0) return;
        check_token(token, length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool typed = (data[0] & 1) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    standard_input = text_stream{};
    memory_platform::reset();
    // A small screen: echoes wrap and scroll within a few keys, and the in-memory terminal
    // compares fewer cells at every key.
    memory_platform::set_terminal_size(20, 5);
    runtime_start();
    if (typed) {
        console_start();
        memory_platform::queue_keys(bytes);
        memory_platform::queue_keys("\r");
    } else {
        memory_platform::set_standard_input(bytes);
    }
    try {
        scan_all_tokens();
        require(!typed);
    } catch (const memory_platform::KeysExhausted&) {
        require(typed);
    } catch (const memory_platform::ProcessEnded&) {
        require(false);
    }
    return 0;
}
