/*
 * Reads a real from an input stream and writes one to an output stream, each by way of a small
 * buffer on the stack. Both do nothing once io_result is set, so an earlier error stays as it was.
 */
#include <algorithm>

#include "runtime/error_codes.h"
#include "runtime/real6.h"
#include "runtime/runtime_state.h"
#include "runtime/text_statements.h"

namespace {

constexpr std::uint8_t real_token_limit = 64;

}  // namespace

Real6 read_real(text_stream& stream) {
    if (io_result != 0) return Real6{};
    std::uint8_t token[real_token_limit];
    std::uint8_t length = scan_token(stream, real_token_limit, token);
    if (io_result != 0) return Real6{};
    RealConversion conversion = text_to_real(token, length);
    if (conversion.failed || conversion.unconverted != 0) {
        io_result = error_code::invalid_numeric_format;
        return Real6{};
    }
    return conversion.value;
}

void write_real(text_stream& stream, Real6 x, Integer16 width, Integer16 decimals) {
    // write_bytes sets the error of a stream not open for output.
    if (io_result != 0) return;
    // Clamped before the narrowing: as a byte, 300 would turn into 44 and -1 into 255.
    auto shown_decimals =
        static_cast<std::uint8_t>(std::clamp<Integer16>(decimals, 0, real_max_decimals));
    std::uint8_t text[real_text_capacity];
    std::uint8_t length = real_to_text(x, shown_decimals, text);
    write_bytes(stream, text, length, width);
}
