#include "output_breakdown.h"

#include <cstring>

namespace bench {

namespace {

enum Class : std::size_t { text, line_control, placement, motion, colour, erase, other, count };

const char* const class_names[count] = {"text",   "CR/LF/BS", "cursor placement", "cursor motion",
                                        "colour", "erase",    "other sequences"};

Class class_of_csi(char final_byte, bool private_mode) {
    if (private_mode) return other;
    if (final_byte == 'H' || final_byte == 'f') return placement;
    if (std::strchr("ABCDEFGdabe`", final_byte) != nullptr) return motion;
    if (final_byte == 'm') return colour;
    if (final_byte == 'J' || final_byte == 'K' || final_byte == 'X') return erase;
    return other;
}

// The length of the escape sequence at `i` (ESC included) and its class.
std::size_t escape_length(const std::string& bytes, std::size_t i, Class& kind) {
    kind = other;
    if (i + 1 >= bytes.size()) return 1;
    if (bytes[i + 1] != '[') return 2;
    std::size_t j = i + 2;
    const bool private_mode = j < bytes.size() && bytes[j] == '?';
    while (j < bytes.size() && (bytes[j] < 0x40 || bytes[j] > 0x7E))
        ++j;
    if (j >= bytes.size()) return bytes.size() - i;
    kind = class_of_csi(bytes[j], private_mode);
    return j - i + 1;
}

bool is_utf8_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::vector<ByteClass> break_down_output(const std::string& bytes) {
    std::vector<ByteClass> classes(count);
    for (std::size_t k = 0; k < count; ++k)
        classes[k].name = class_names[k];
    for (std::size_t i = 0; i < bytes.size();) {
        const char byte = bytes[i];
        Class kind = text;
        std::size_t length = 1;
        if (byte == '\x1b') {
            length = escape_length(bytes, i, kind);
        } else if (byte == '\r' || byte == '\n' || byte == '\b') {
            kind = line_control;
        } else if (static_cast<unsigned char>(byte) < 0x20) {
            kind = other;
        } else {
            while (i + length < bytes.size() && is_utf8_continuation(bytes[i + length]))
                ++length;
        }
        classes[kind].bytes += length;
        ++classes[kind].sequences;
        i += length;
    }
    return classes;
}

}  // namespace bench
