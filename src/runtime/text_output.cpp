/*
 * Collects the bytes of the write statements in the stream's buffer and passes them to its device.
 * The text, character and real writers all go through write_bytes, which pads and then appends
 * byte by byte; a full buffer is transferred at once, and the end of a line or statement flushes
 * the rest. The first error stays in io_result and turns later steps into no-ops.
 */
#include <algorithm>

#include "runtime/error_codes.h"
#include "runtime/runtime_state.h"
#include "runtime/text_statements.h"

namespace {

// The checks that come first in every write step; false when the step must do nothing.
bool output_step_may_run(const text_stream& stream) {
    if (io_result != 0) return false;
    if (stream.mode != StreamMode::output) {
        io_result = error_code::file_not_open_for_output;
        return false;
    }
    return true;
}

void record_device_result(std::uint16_t result) {
    if (result != 0 && io_result == 0) io_result = result;
}

void append_byte(text_stream& stream, std::uint8_t byte) {
    // Needs position below stream_buffer_size on entry. Nothing here moves it back after a
    // transfer, so the device operation has to.
    stream.buffer[stream.position++] = byte;
    // A full buffer goes to the device at once and collecting goes on.
    if (stream.position == stream_buffer_size) record_device_result(stream.transfer(stream));
}

}  // namespace

void write_bytes(text_stream& stream, const std::uint8_t* bytes, std::size_t count,
                 Integer16 width) {
    if (!output_step_may_run(stream)) return;
    // Both sides are made signed, because an unsigned difference would wrap for a long text: width
    // 8 with 5 bytes gives 3 blanks, width 3 gives -2 and so none.
    for (long blanks = static_cast<long>(width) - static_cast<long>(count); blanks > 0; --blanks) {
        append_byte(stream, ' ');
    }
    for (std::size_t i = 0; i < count; ++i)
        append_byte(stream, bytes[i]);
}

void write_text(text_stream& stream, std::string_view text, Integer16 width) {
    write_bytes(stream, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), width);
}

void write_char(text_stream& stream, std::uint8_t byte, Integer16 width) {
    write_bytes(stream, &byte, 1, width);
}

void write_line_end(text_stream& stream) {
    if (!output_step_may_run(stream)) return;
    append_byte(stream, 13);
    append_byte(stream, 10);
    record_device_result(stream.flush(stream));
}

void end_statement(text_stream& stream) {
    if (io_result != 0) return;
    record_device_result(stream.flush(stream));
}

void write_real(text_stream& stream, Real6 x, Integer16 width, Integer16 decimals) {
    // write_bytes sets the error of a stream not open for output.
    if (io_result != 0) return;
    // Brought into range before the cast, which would otherwise turn -1 into 255.
    auto shown_decimals =
        static_cast<std::uint8_t>(std::clamp<Integer16>(decimals, 0, real_max_decimals));
    std::uint8_t text[real_text_capacity];
    std::uint8_t length = real_to_text(x, shown_decimals, text);
    write_bytes(stream, text, length, width);
}
