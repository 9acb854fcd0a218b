#pragma once

// What the bytes sent to the terminal are made of: visible text, and the control sequences by
// what they do, so that a byte count over its target says where the bytes go.

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct ByteClass {
    std::string name;
    std::size_t bytes = 0;
    std::size_t sequences = 0;  // escape sequences or characters
};

// Text, line control (CR, LF, BS), cursor placement (CUP), relative cursor motion, repeats of
// the last character (REP), colour (SGR), erasing, and other sequences (modes, save and
// restore).
std::vector<ByteClass> break_down_output(const std::string& bytes);
std::size_t repeat_sequences(const std::string& bytes);

}  // namespace bench
