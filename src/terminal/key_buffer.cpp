#include "terminal/key_buffer.h"

#include <algorithm>
#include <cstring>

namespace terminal {
namespace {

using Kind = KeyDecoding::Kind;

constexpr Milliseconds for_ever = -1;

KeyStep key_step(const KeyDecoding& decoding) {
    return {KeyStep::Kind::key, decoding.code, decoding.scan_code, 0};
}

KeyStep wait_step(Milliseconds wait_ms) {
    return {KeyStep::Kind::wait, 0, 0, wait_ms};
}

void drop_bytes(KeyBuffer& buffer, std::size_t count) {
    count = std::min(count, buffer.length);
    std::memmove(buffer.bytes, buffer.bytes + count, buffer.length - count);
    buffer.length -= count;
}

bool nothing_pending(const KeyBuffer& buffer) {
    return buffer.length == 0 && buffer.sequence.inside == SequenceState::Inside::nothing;
}

// The caller has looked for more after the wait ran out, and found none.
bool rest_is_late(const KeyBuffer& buffer) {
    return buffer.quiet_until - buffer.last_arrival >= settle_ms;
}

}  // namespace

void clear_key_buffer(KeyBuffer& buffer) {
    buffer.length = 0;
    buffer.sequence = {};
}

std::size_t key_buffer_room(const KeyBuffer& buffer) {
    return key_buffer_capacity - buffer.length;
}

void add_typed_bytes(KeyBuffer& buffer, const std::uint8_t* bytes, std::size_t count,
                     Milliseconds now) {
    count = std::min(count, key_buffer_room(buffer));
    if (count > 0) std::memcpy(buffer.bytes + buffer.length, bytes, count);
    buffer.length += count;
    buffer.last_arrival = now;
}

void note_no_input(KeyBuffer& buffer, Milliseconds now) {
    buffer.quiet_until = std::max(buffer.quiet_until, now);
}

// Decodes until a key is there or a prefix waits; a prefix waits until settle_ms after its
// last byte, and then until the caller has looked once more and found nothing.
KeyStep next_key(KeyBuffer& buffer, Milliseconds now, std::uint8_t erase_character) {
    for (;;) {
        if (nothing_pending(buffer)) return wait_step(for_ever);
        const KeyDecoding decoding = decode_key(buffer.bytes, buffer.length, buffer.sequence,
                                                erase_character, rest_is_late(buffer));
        buffer.sequence = decoding.after;
        if (decoding.kind == Kind::need_more) {
            if (nothing_pending(buffer)) return wait_step(for_ever);
            return wait_step(std::max<Milliseconds>(0, buffer.last_arrival + settle_ms - now));
        }
        drop_bytes(buffer, decoding.consumed);
        if (decoding.kind == Kind::key) return key_step(decoding);
    }
}

}  // namespace terminal
