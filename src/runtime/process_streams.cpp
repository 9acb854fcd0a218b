#include "runtime/process_streams.h"

#include "platform/platform.h"

std::uint16_t process_read(text_stream& stream) {
    stream.fill_count = static_cast<std::uint16_t>(
        platform::read_standard_input(stream.buffer, stream_buffer_size));
    stream.position = 0;
    return 0;
}

std::uint16_t process_write(text_stream& stream) {
    platform::write_standard_output(stream.buffer, stream.position);
    stream.position = 0;
    return 0;
}
