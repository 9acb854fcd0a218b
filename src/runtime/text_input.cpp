/*
 * Cuts tokens out of an input stream and converts them to integers or reals. scan_token draws its
 * bytes through next_byte_ready, which refills the buffer from the device, and the readers convert
 * the token afterwards. Errors travel in io_result, so the readers test it between the two steps.
 */
#include "runtime/error_codes.h"
#include "runtime/integer_text.h"
#include "runtime/runtime_state.h"
#include "runtime/text_statements.h"

namespace {

// Makes sure an unread byte is in the buffer, refilling it from the device when it is used
// up. False when none can be had: a device error, or an input that has ended.
bool next_byte_ready(text_stream& stream) {
    if (stream.position < stream.fill_count) return true;
    std::uint16_t result = stream.transfer(stream);
    if (result != 0) {
        io_result = result;
        return false;
    }
    // A transfer that succeeds without bringing a byte is the end of the input: io_result stays 0
    // and the token simply ends.
    return stream.position < stream.fill_count;
}

}  // namespace

std::uint8_t scan_token(text_stream& stream, std::uint8_t limit, std::uint8_t* token) {
    if (io_result != 0) return 0;
    if (stream.mode != StreamMode::input) {
        io_result = error_code::file_not_open_for_input;
        return 0;
    }
    while (next_byte_ready(stream) && stream.buffer[stream.position] <= ' ')
        ++stream.position;
    std::uint8_t length = 0;
    // The limit is tested first, so a full token never asks the device for more. The byte that
    // ends a token stays unread.
    while (length < limit && next_byte_ready(stream) && stream.buffer[stream.position] > ' ') {
        token[length++] = stream.buffer[stream.position++];
    }
    return length;
}

std::int32_t read_integer(text_stream& stream) {
    constexpr std::uint8_t token_limit = 32;
    std::uint8_t token[token_limit];
    std::uint8_t length = scan_token(stream, token_limit, token);
    if (io_result != 0) return 0;
    IntegerConversion conversion = text_to_integer(token, length);
    // A token converted only in part is refused as a whole.
    if (conversion.failed || conversion.unconverted != 0) {
        io_result = error_code::invalid_numeric_format;
        return 0;
    }
    return conversion.value;
}

Real6 read_real(text_stream& stream) {
    constexpr std::uint8_t token_limit = 64;
    std::uint8_t token[token_limit];
    std::uint8_t length = scan_token(stream, token_limit, token);
    if (io_result != 0) return Real6{};
    RealConversion conversion = text_to_real(token, length);
    if (conversion.failed || conversion.unconverted != 0) {
        io_result = error_code::invalid_numeric_format;
        return Real6{};
    }
    return conversion.value;
}
