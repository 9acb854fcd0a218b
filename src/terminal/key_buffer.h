#pragma once

// The typed bytes between the reads that bring them and the keys they are decided into. A
// prefix that more bytes could still complete (a lone Esc above all) waits until no byte has
// come for a short while after its last one, so a sequence arriving slowly over a link is
// still taken whole. Pure: the caller reads the terminal, says when bytes came and when a
// wait ended with none, and is told the next key or how long to wait. No clock, no device.
// What the terminal types in (its erase character, its character set) is told once, at set-up.

#include <cstddef>
#include <cstdint>

#include "terminal/keys.h"

namespace terminal {

// Milliseconds on the caller's monotonic clock.
using Milliseconds = std::int64_t;

// How long the rest of a sequence is waited for after its last byte: longer than the gaps
// within one sequence over a slow link, shorter than a person takes between two keys.
inline constexpr Milliseconds settle_ms = 100;

// Room for the longest prefix that waits, with the read that may complete it.
inline constexpr std::size_t key_buffer_capacity = 256;
static_assert(key_buffer_capacity >= 4 * longest_key_sequence);

// Bytes 128-255 of a single-byte character set as UTF-8; a byte the set leaves undefined, or
// defines as a control, becomes nothing.
struct TypedTable {
    std::uint8_t bytes[128][4];
    std::uint8_t lengths[128];
};

// The most bytes of UTF-8 that one typed byte becomes through a TypedTable.
inline constexpr std::size_t longest_typed_utf8 = 3;

struct KeyBuffer {
    // The terminal's erase character, which the decoder reads as Backspace; told at set-up.
    std::uint8_t erase_character = 0;
    // Typed bytes are of a single-byte set other than UTF-8, and `typed` turns them into
    // UTF-8 as they come.
    bool translating = false;
    TypedTable typed{};
    // Typed bytes not yet decided, as UTF-8, oldest first.
    std::uint8_t bytes[key_buffer_capacity]{};
    std::size_t length = 0;
    // Where the first of them stands: at the start of a key, or inside a long sequence or a
    // string whose beginning has already been consumed.
    SequenceState sequence{};
    // When the last read brought bytes: the wait for the rest of a prefix counts from here.
    Milliseconds last_arrival = 0;
    // The latest time at which a wait ended with no byte: once that is settle_ms past the
    // last arrival, what is there is decided as it stands. Kept apart from the clock so that
    // a prefix is never settled before the caller has looked for the rest.
    Milliseconds quiet_until = 0;
};

// What to do next: hand out a key, or wait for bytes.
struct KeyStep {
    enum class Kind : std::uint8_t { key, wait };
    Kind kind;
    // Kind key: the key, as decode_key gives it.
    std::uint8_t code;
    std::uint8_t scan_code;
    // Kind wait: for how long at most, in milliseconds; -1 for as long as it takes (nothing
    // is pending).
    Milliseconds wait_ms;
};

// An empty buffer for a terminal with this erase character (as for decode_key) that types
// UTF-8, or, given `typed`, the single-byte set that table translates.
void set_up_key_buffer(KeyBuffer& buffer, std::uint8_t erase_character, const TypedTable* typed);
// Forgets every byte and any sequence under way.
void clear_key_buffer(KeyBuffer& buffer);
// How many typed bytes add_typed_bytes takes now.
std::size_t key_buffer_room(const KeyBuffer& buffer);
// A read brought `count` bytes, as the terminal typed them, at `now`; also a read whose bytes
// all vanish in translation counts as an arrival. Takes at most key_buffer_room bytes.
void add_typed_bytes(KeyBuffer& buffer, const std::uint8_t* bytes, std::size_t count,
                     Milliseconds now);
// A wait ended at `now` without a byte.
void note_no_input(KeyBuffer& buffer, Milliseconds now);
// Decides what the bytes gathered so far allow.
KeyStep next_key(KeyBuffer& buffer, Milliseconds now);

// Typed bytes of a single-byte set as UTF-8; out has room for longest_typed_utf8 bytes per
// typed byte. Returns the count in out.
std::size_t typed_as_utf8(const TypedTable& table, const std::uint8_t* typed, std::size_t count,
                          std::uint8_t* out);

}  // namespace terminal
