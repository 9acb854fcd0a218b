#pragma once

// Typing into the key buffer on a clock of its own: bytes arrive at set times, and the
// buffer is driven exactly as the terminal platform drives it (read when told to wait and
// bytes are there, as much as it has room for; otherwise wait as long as it says and report
// the quiet), without a terminal or real time. For the unit tests and the fuzzers.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_buffer.h"

namespace key_typing {

using terminal::Milliseconds;

struct Key {
    std::uint8_t code;
    std::uint8_t scan_code;
    bool operator==(const Key&) const = default;
};

// Bytes the terminal sends at a time; times never go back.
struct Arrival {
    Milliseconds at;
    std::string bytes;
};

struct Typing {
    std::vector<Key> keys;
    // Empty unless the buffer broke a rule of its own: a wait longer than the settle time,
    // a key without a code, no end.
    std::string problem;
};

// At most this many bytes per read, as a small read buffer would take them.
inline Typing type_into_buffer(const std::vector<Arrival>& arrivals, std::uint8_t erase_character,
                               std::size_t read_size = terminal::key_buffer_capacity) {
    Typing typing;
    terminal::KeyBuffer buffer{};
    Milliseconds now = 0;
    std::size_t next = 0;   // the arrival being read
    std::size_t taken = 0;  // bytes of it read so far
    std::size_t total = 0;
    for (const Arrival& arrival : arrivals)
        total += arrival.bytes.size();
    // Every step hands out a key, reads at least a byte, or lets time pass once per prefix.
    const std::size_t step_limit = 8 * total + 8 * arrivals.size() + 16;
    for (std::size_t steps = 0; steps < step_limit; ++steps) {
        const terminal::KeyStep step = terminal::next_key(buffer, now, erase_character);
        if (step.kind == terminal::KeyStep::Kind::key) {
            if (step.code == 0 && step.scan_code == 0) typing.problem = "a key without a code";
            typing.keys.push_back({step.code, step.scan_code});
            continue;
        }
        if (step.wait_ms < -1 || step.wait_ms > terminal::settle_ms) {
            typing.problem = "a wait of " + std::to_string(step.wait_ms) + " ms";
            return typing;
        }
        const bool more_to_come = next < arrivals.size();
        if (more_to_come && (step.wait_ms < 0 || arrivals[next].at <= now + step.wait_ms)) {
            now = std::max(now, arrivals[next].at);
            const std::string& bytes = arrivals[next].bytes;
            const std::size_t count =
                std::min({read_size, terminal::key_buffer_room(buffer), bytes.size() - taken});
            terminal::add_typed_bytes(
                buffer, reinterpret_cast<const std::uint8_t*>(bytes.data()) + taken, count, now);
            taken += count;
            if (taken == bytes.size()) {
                ++next;
                taken = 0;
            }
            continue;
        }
        if (step.wait_ms < 0) return typing;  // nothing pending, and nothing more will come
        now += step.wait_ms;
        terminal::note_no_input(buffer, now);
    }
    typing.problem = "no end after " + std::to_string(step_limit) + " steps";
    return typing;
}

// The bytes as one arrival, or byte by byte `gap` apart, or in pieces ending at `cuts`.
inline std::vector<Arrival> whole(std::string_view bytes) {
    return {{0, std::string(bytes)}};
}

inline std::vector<Arrival> byte_by_byte(std::string_view bytes, Milliseconds gap) {
    std::vector<Arrival> arrivals;
    for (std::size_t index = 0; index < bytes.size(); ++index)
        arrivals.push_back({static_cast<Milliseconds>(index) * gap, std::string(1, bytes[index])});
    return arrivals;
}

inline std::vector<Arrival> in_pieces(std::string_view bytes, const std::vector<std::size_t>& cuts,
                                      Milliseconds gap = 0) {
    std::vector<Arrival> arrivals;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        arrivals.push_back({static_cast<Milliseconds>(arrivals.size()) * gap,
                            std::string(bytes.substr(from, cut - from))});
        from = cut;
    }
    arrivals.push_back(
        {static_cast<Milliseconds>(arrivals.size()) * gap, std::string(bytes.substr(from))});
    return arrivals;
}

}  // namespace key_typing
