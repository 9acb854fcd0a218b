#pragma once

// A stand-in device for the two streams: lines to deliver on reads, and a capture of every
// hand-over of written bytes.

#include <deque>
#include <string>
#include <vector>

#include "runtime/runtime_start.h"
#include "runtime/runtime_state.h"
#include "runtime/text_stream.h"
#include "support/memory_platform.h"

namespace test_device {

inline std::deque<std::string> lines_to_deliver;
inline int refills = 0;
inline std::vector<std::string> handed_over;

inline std::uint16_t deliver_line(text_stream& stream) {
    ++refills;
    std::string line;
    if (!lines_to_deliver.empty()) {
        line = lines_to_deliver.front();
        lines_to_deliver.pop_front();
    }
    line.copy(reinterpret_cast<char*>(stream.buffer), stream_buffer_size);
    stream.position = 0;
    stream.fill_count = static_cast<std::uint16_t>(line.size());
    return 0;
}

inline std::uint16_t capture(text_stream& stream) {
    handed_over.emplace_back(reinterpret_cast<const char*>(stream.buffer), stream.position);
    stream.position = 0;
    return 0;
}

inline std::string everything_written() {
    std::string all;
    for (const std::string& piece : handed_over)
        all += piece;
    return all;
}

// The run-time services started, with both streams on this device.
inline void start(std::deque<std::string> lines = {}) {
    memory_platform::reset();
    runtime_start();
    lines_to_deliver = std::move(lines);
    refills = 0;
    handed_over.clear();
    open_stream(standard_input, StreamMode::input, deliver_line, device_does_nothing,
                device_does_nothing);
    open_stream(standard_output, StreamMode::output, capture, capture, device_does_nothing);
}

}  // namespace test_device
