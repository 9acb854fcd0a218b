/*
 * Fills a stream's buffer from standard input or sends its first position bytes to standard
 * output, then restarts at position 0.
 */
#include "runtime/process_streams.h"

#include "platform/platform.h"

std::uint16_t read_process_input(text_stream& stream) {
    stream.fill_count = static_cast<std::uint16_t>(
        platform::read_standard_input(stream.buffer, stream_buffer_size));
    stream.position = 0;
    return 0;
}

std::uint16_t write_process_output(text_stream& stream) {
    platform::write_standard_output(stream.buffer, stream.position);
    stream.position = 0;
    return 0;
}
