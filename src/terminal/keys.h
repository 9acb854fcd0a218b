#pragma once

// Turns the bytes a terminal sends into the keys of a PC keyboard: a character code in code
// page 852, or 0 and a PC scan code for a key without a character. Every other well-formed
// sequence a terminal may send (replies, mouse reports, strings) is consumed whole and
// ignored. Pure: the caller keeps the bytes and the state between calls, waits for more when
// told to, and drops what a decoding consumed.

#include <cstddef>
#include <cstdint>

namespace terminal {

// Where the next bytes stand: at the start of a key, or inside a sequence whose beginning
// earlier decodings have already consumed (a control sequence too long to be a key, or a
// string), so that a sequence of any length needs no more room than one read. A string that
// never ends swallows only up to the first pause, which settles it.
struct SequenceState {
    enum class Inside : std::uint8_t { nothing, control_sequence, string };
    Inside inside = Inside::nothing;
    bool operator==(const SequenceState&) const = default;
};

struct KeyDecoding {
    enum class Kind : std::uint8_t { key, swallowed, need_more };
    Kind kind;
    std::uint8_t
        code;  // kind key: the character code (code page 852), or 0 for a key without a character
    std::uint8_t scan_code;  // kind key with code 0: the PC scan code of the key
    std::size_t consumed;    // bytes used (key, swallowed); 0 for need_more
    SequenceState after;     // where the bytes after the consumed ones stand
};

// The longest sequence that may be a key; a longer one is no key, and is skipped.
inline constexpr std::size_t longest_key_sequence = 32;

// Decodes the first key in bytes[0..length), which stand where `state` says. length may be 0
// only inside a sequence. erase_character is the terminal's erase character (VERASE) read at
// start. settle: no byte has come for a while (or there is no room for more), so what is
// there must be decided now: a lone Esc is the key 27, an unfinished sequence or string ends
// where its bytes stopped and is swallowed, an unfinished UTF-8 character is dropped.
KeyDecoding decode_key(const std::uint8_t* bytes, std::size_t length, SequenceState state,
                       std::uint8_t erase_character, bool settle);

}  // namespace terminal
