#pragma once

// A renderer output that keeps everything sent, for the tests and the fuzz target that hold
// the bytes against a terminal emulator.

#include <cstdint>
#include <string>

#include "terminal/renderer.h"

struct CapturedOutput {
    terminal::OutputBuffer output;
    std::string sent;
    std::uint8_t buffer[1 << 16];

    // An empty buffer of the given capacity (at most the whole of `buffer`) whose sends are
    // kept in `sent`.
    void start(std::size_t capacity) {
        output = {buffer, capacity, 0, {this, keep}};
        sent.clear();
    }

    static void keep(void* context, const std::uint8_t* bytes, std::size_t count) {
        static_cast<CapturedOutput*>(context)->sent.append(reinterpret_cast<const char*>(bytes),
                                                           count);
    }
};
