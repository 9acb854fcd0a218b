#pragma once

// Turns the bytes a terminal sends into the keys of a PC keyboard: a character code in code
// page 852, or 0 and a PC scan code for a key without a character. Pure: the caller keeps the
// bytes, waits for more when told to, and drops what a decoding consumed.

#include <cstddef>
#include <cstdint>

namespace terminal {

struct KeyDecoding {
    enum class Kind : std::uint8_t { key, swallowed, need_more };
    Kind kind;
    std::uint8_t
        code;  // kind key: the character code (code page 852), or 0 for a key without a character
    std::uint8_t scan_code;  // kind key with code 0: the PC scan code of the key
    std::uint8_t consumed;   // bytes used (key, swallowed); 0 for need_more
};

// Decodes the first key in bytes[0..length). erase_character is the terminal's erase
// character (VERASE) read at start. settle: the caller's short wait (~50 ms) for more bytes
// has run out, so an incomplete prefix must be decided now: a lone Esc is the key 27, an
// unfinished sequence is swallowed, an unfinished UTF-8 character is dropped (swallowed).
KeyDecoding decode_key(const std::uint8_t* bytes, std::size_t length, std::uint8_t erase_character,
                       bool settle);

}  // namespace terminal
