/*
 * Gathers typed bytes and turns them into keys or waiting times. Arriving bytes are appended,
 * translated to UTF-8 if the terminal needs it, and next_key runs the decoder over the front of
 * the buffer, removes what it consumed and carries its sequence state to the next call. Two times,
 * the last arrival and the latest fruitless wait, decide when an unfinished prefix is settled, so
 * the caller must report both.
 */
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

// The remaining bytes move to the front, since the decoder reads from index 0; source and target
// may overlap, hence memmove.
void drop_bytes(KeyBuffer& buffer, std::size_t count) {
    count = std::min(count, buffer.length);
    std::memmove(buffer.bytes, buffer.bytes + count, buffer.length - count);
    buffer.length -= count;
}

// An empty buffer is not enough: the start of a long sequence may be consumed already with its end
// still to come.
bool nothing_pending(const KeyBuffer& buffer) {
    return buffer.length == 0 && buffer.sequence.inside == SequenceState::Inside::nothing;
}

// The caller has looked for more after the wait ran out, and found none.
bool rest_is_late(const KeyBuffer& buffer) {
    // With the last byte at 1000, a fruitless wait noted at 1099 is too early and one at 1100
    // settles. A new byte at 1150 makes the difference negative, so waiting starts over.
    return buffer.quiet_until - buffer.last_arrival >= settle_ms;
}

}  // namespace

void set_up_key_buffer(KeyBuffer& buffer, std::uint8_t erase_character, const TypedTable* typed) {
    clear_key_buffer(buffer);
    buffer.erase_character = erase_character;
    buffer.translating = typed != nullptr;
    if (typed != nullptr) buffer.typed = *typed;
}

// The erase character, the table and both times stay as they are.
void clear_key_buffer(KeyBuffer& buffer) {
    buffer.length = 0;
    buffer.sequence = {};
}

std::size_t key_buffer_room(const KeyBuffer& buffer) {
    const std::size_t room = key_buffer_capacity - buffer.length;
    // Allows for the worst growth: an empty buffer of 256 takes 85 typed bytes, at most 255 once
    // translated.
    return buffer.translating ? room / longest_typed_utf8 : room;
}

void add_typed_bytes(KeyBuffer& buffer, const std::uint8_t* bytes, std::size_t count,
                     Milliseconds now) {
    // Bytes beyond the room are dropped without a sign, so the caller has to ask for the room
    // before reading.
    count = std::min(count, key_buffer_room(buffer));
    std::uint8_t* end = buffer.bytes + buffer.length;
    if (buffer.translating) {
        buffer.length += typed_as_utf8(buffer.typed, bytes, count, end);
    } else {
        if (count > 0) std::memcpy(end, bytes, count);
        buffer.length += count;
    }
    buffer.last_arrival = now;
}

void note_no_input(KeyBuffer& buffer, Milliseconds now) {
    buffer.quiet_until = std::max(buffer.quiet_until, now);
}

// Decodes until a key is there or a prefix waits; a prefix waits until settle_ms after its
// last byte, and then until the caller has looked once more and found nothing.
KeyStep next_key(KeyBuffer& buffer, Milliseconds now) {
    for (;;) {
        if (nothing_pending(buffer)) return wait_step(for_ever);
        const KeyDecoding decoding = decode_key(buffer.bytes, buffer.length, buffer.sequence,
                                                buffer.erase_character, rest_is_late(buffer));
        // Stored even when more bytes are needed, because the decoder may have left a sequence in
        // this step.
        buffer.sequence = decoding.after;
        if (decoding.kind == Kind::need_more) {
            // A long sequence settled with no bytes left comes back as need_more with its state
            // reset; no time limit applies then.
            if (nothing_pending(buffer)) return wait_step(for_ever);
            // With the last byte at 1000 and now at 1030 the wait is 70. Past 1100 it is 0, which
            // still makes the caller look once more.
            return wait_step(std::max<Milliseconds>(0, buffer.last_arrival + settle_ms - now));
        }
        drop_bytes(buffer, decoding.consumed);
        // Swallowed bytes give the caller nothing, so the loop goes on with what follows them.
        if (decoding.kind == Kind::key) return key_step(decoding);
    }
}

std::size_t typed_as_utf8(const TypedTable& table, const std::uint8_t* typed, std::size_t count,
                          std::uint8_t* out) {
    std::size_t length = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint8_t byte = typed[index];
        if (byte < 0x80) {
            out[length++] = byte;
            continue;
        }
        const std::uint8_t* utf8 = table.bytes[byte - 0x80];
        // An undefined byte or a control has length 0 and so adds nothing.
        std::memcpy(out + length, utf8, table.lengths[byte - 0x80]);
        length += table.lengths[byte - 0x80];
    }
    return length;
}

}  // namespace terminal
