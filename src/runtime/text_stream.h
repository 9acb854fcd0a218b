#pragma once

#include <cstddef>
#include <cstdint>

enum class StreamMode : std::uint8_t { closed, input, output };

struct text_stream;

// A device operation of a stream; returns an I/O error code, 0 for success. The three
// operations of the two streams are the only table of operations in the system.
using device_operation = std::uint16_t (*)(text_stream& stream);

inline constexpr std::size_t stream_buffer_size = 128;

struct text_stream {
    StreamMode mode;
    // Input: index of the next unread byte. Output: number of bytes held.
    std::uint16_t position;
    // Input only: number of valid bytes in the buffer.
    std::uint16_t fill_count;
    // Input: refill the buffer. Output: hand over the bytes held and set position to 0.
    device_operation transfer;
    // Called when a statement ends.
    device_operation flush;
    // Called when the stream is closed at the program's end.
    device_operation close;
    std::uint8_t buffer[stream_buffer_size];
};

extern text_stream standard_input;
extern text_stream standard_output;

// Opens a stream on a device. The buffer's bytes stay as they are: the line editor recalls
// what is left of the previous line.
void open_stream(text_stream& stream, StreamMode mode, device_operation transfer,
                 device_operation flush, device_operation close);

// Hands over what an output stream still holds, then calls its close operation.
void close_stream(text_stream& stream);

// A device operation that does nothing and always succeeds.
std::uint16_t device_does_nothing(text_stream& stream);
