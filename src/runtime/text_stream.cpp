/*
 * Defines the two standard streams and how a stream is opened and closed. Each stream carries its
 * own device operations, so the callers need not know the device.
 */
#include "runtime/text_stream.h"

#include "runtime/runtime_state.h"

text_stream standard_input;
text_stream standard_output;

void open_stream(text_stream& stream, StreamMode mode, device_operation transfer,
                 device_operation flush, device_operation close) {
    stream.mode = mode;
    // With position equal to fill_count the buffer counts as used up, so the first read goes to
    // the device.
    stream.position = 0;
    stream.fill_count = 0;
    stream.transfer = transfer;
    stream.flush = flush;
    stream.close = close;
}

void close_stream(text_stream& stream) {
    if (stream.mode == StreamMode::closed) return;
    if (stream.mode == StreamMode::output && stream.position > 0) stream.transfer(stream);
    stream.close(stream);
    stream.mode = StreamMode::closed;
}

std::uint16_t device_does_nothing(text_stream&) {
    return 0;
}
