#pragma once

// UTF-8 both ways, for the harness's reading of the screen and of the program's output.
// Strict: overlong forms, surrogates and values past U+10FFFF are errors.

#include <cstddef>
#include <string>
#include <string_view>

namespace harness {

struct Utf8Step {
    char32_t code_point;  // meaningful only when length > 0
    std::size_t length;   // bytes taken; 0 means the bytes at the start are not valid UTF-8
    bool truncated;       // the bytes end inside a character that could still be valid
};

inline Utf8Step decode_utf8_step(std::string_view bytes) {
    if (bytes.empty()) return {0, 0, false};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {lead, 1, false};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return {0, 0, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return {0, 0, true};
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return {0, 0, false};
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {0, 0, false};
    }
    return {value, length, false};
}

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

inline std::string to_utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        append_utf8(out, c);
    return out;
}

// Decodes valid UTF-8; each invalid byte becomes U+FFFD.
inline std::u32string from_utf8(std::string_view bytes) {
    std::u32string out;
    while (!bytes.empty()) {
        const Utf8Step step = decode_utf8_step(bytes);
        if (step.length == 0) {
            out += U'\uFFFD';
            bytes.remove_prefix(1);
        } else {
            out += step.code_point;
            bytes.remove_prefix(step.length);
        }
    }
    return out;
}

}  // namespace harness
