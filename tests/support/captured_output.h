#pragma once

// A renderer output that keeps everything sent, for the tests and the fuzz target that hold
// the bytes against a terminal emulator.

#include <cstdint>
#include <string>

#include "terminal/renderer.h"

struct CapturedOutput {
    terminal::Output output;  // first, so that flush can find the rest
    std::string sent;
    std::uint8_t buffer[1 << 16];
};

inline void capture_flush(terminal::Output& output) {
    auto& captured = reinterpret_cast<CapturedOutput&>(output);
    captured.sent.append(reinterpret_cast<const char*>(output.bytes), output.length);
    output.length = 0;
}
