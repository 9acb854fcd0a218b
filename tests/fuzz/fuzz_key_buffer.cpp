// The key buffer as the terminal platform drives it: bytes arriving in reads of any size at
// any times, the waits it asks for, and the quiet it is told of.
//
// Input: the terminal's erase character, the most a read takes (1-64 bytes, or 0 for as much
// as there is room for), then arrivals, each a gap in milliseconds since the one before
// (0-127), a length and its bytes. The buffer must never ask for a wait past the settle time
// nor hand out a key without a code, and must give exactly the keys the decoder gives for
// each stretch of bytes without a pause longer than the settle time, decoded whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/key_typing.h"
#include "terminal/key_buffer.h"
#include "terminal/keys.h"

namespace {

using key_typing::Arrival;
using key_typing::Key;
using terminal::KeyDecoding;
using terminal::Milliseconds;
using terminal::SequenceState;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// The pure decoder over bytes that are all there, settled at their end, as after a pause.
void decode_stretch(const std::string& stretch, std::uint8_t erase_character,
                    std::vector<Key>& keys) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(stretch.data());
    std::size_t at = 0;
    SequenceState state{};
    for (;;) {
        KeyDecoding decoding =
            terminal::decode_key(bytes + at, stretch.size() - at, state, erase_character, false);
        if (decoding.kind == KeyDecoding::Kind::need_more) {
            decoding =
                terminal::decode_key(bytes + at, stretch.size() - at, state, erase_character, true);
            if (decoding.kind == KeyDecoding::Kind::need_more) {
                require(at == stretch.size());
                return;
            }
        }
        state = decoding.after;
        require(decoding.consumed <= stretch.size() - at);
        at += decoding.consumed;
        if (decoding.kind == KeyDecoding::Kind::key)
            keys.push_back({decoding.code, decoding.scan_code});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t erase_character = size > 0 ? data[0] : 127;
    const std::size_t most_read = size > 1 ? data[1] % 65 : 0;
    const std::size_t read_size = most_read == 0 ? terminal::key_buffer_capacity : most_read;
    std::vector<Arrival> arrivals;
    std::vector<Key> expected;
    std::string stretch;
    Milliseconds now = 0;
    for (std::size_t at = 2; at + 1 < size;) {
        const Milliseconds gap = data[at] & 0x7F;
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        at += 2;
        if (gap > terminal::settle_ms) {
            decode_stretch(stretch, erase_character, expected);
            stretch.clear();
        }
        now += gap;
        const std::string bytes(reinterpret_cast<const char*>(data + at), length);
        arrivals.push_back({now, bytes});
        stretch += bytes;
        at += length;
    }
    decode_stretch(stretch, erase_character, expected);

    const key_typing::Typing typing =
        key_typing::type_into_buffer(arrivals, erase_character, read_size);
    require(typing.problem.empty());
    require(typing.keys == expected);
    return 0;
}
