#pragma once

// Typing into the platforms' own key step on a clock of its own: bytes arrive at set times,
// and a wait reads them when they are there, as much as the buffer has room for, or lets
// time pass as long as the step says, without a terminal or real time. For the unit tests
// and the fuzzers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/session.h"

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

// The keyboard's device on the clock of the arrivals: a wait lets time pass up to the next
// arrival, if it comes in time, and reads it; with nothing more to come, or a rule broken, it
// ends the typing through the break key.
struct Typist {
    Typist(const std::vector<Arrival>& arrivals, std::size_t read_size,
           terminal::Keyboard& keyboard)
        : arrivals(arrivals), read_size(read_size), keyboard(keyboard) {
        for (const Arrival& arrival : arrivals)
            step_limit += 8 * arrival.bytes.size() + 8;
    }

    const std::vector<Arrival>& arrivals;
    std::size_t read_size;
    terminal::Keyboard& keyboard;
    std::size_t step_limit = 16;
    std::size_t steps = 0;
    Milliseconds now = 0;
    std::size_t next = 0;   // the arrival being read
    std::size_t taken = 0;  // bytes of it read so far
    bool ended = false;
    std::string problem;

    terminal::Wake end(std::string why = "") {
        if (problem.empty()) problem = std::move(why);
        ended = true;
        keyboard.break_key = 1;
        return terminal::Wake::interrupted;
    }

    // Every step hands out a key, reads at least a byte, or lets time pass once per prefix.
    bool one_step_too_many() { return ++steps > step_limit; }

    void read_next(terminal::KeyBuffer& buffer) {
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
    }

    terminal::Wake wait(terminal::KeyBuffer& buffer, Milliseconds wait_ms) {
        if (one_step_too_many())
            return end("no end after " + std::to_string(step_limit) + " steps");
        if (wait_ms < -1 || wait_ms > terminal::settle_ms)
            return end("a wait of " + std::to_string(wait_ms) + " ms");
        const bool more_to_come = next < arrivals.size();
        if (more_to_come && (wait_ms < 0 || arrivals[next].at <= now + wait_ms)) {
            read_next(buffer);
            return terminal::Wake::input;
        }
        if (wait_ms < 0) return end();  // nothing pending, and nothing more will come
        now += wait_ms;
        return terminal::Wake::timeout;
    }

    // The device calls have no context: they find the typist at work through `current`.
    static inline Typist* current = nullptr;
};

// The typist as a device: its waits and its clock; nothing is ever shown or slept.
inline constexpr terminal::Device typist_device{
    nullptr,
    [](terminal::Keyboard& keyboard, Milliseconds wait_ms) {
        return Typist::current->wait(keyboard.buffer, wait_ms);
    },
    [] { return std::int64_t{Typist::current->now} * 1000000; },
    nullptr,
    nullptr,
    nullptr};

// The keys that the key step hands out for the arrivals, read at most read_size bytes at a
// time, as a small read buffer would take them.
inline Typing type_into_buffer(const std::vector<Arrival>& arrivals, std::uint8_t erase_character,
                               std::size_t read_size = terminal::key_buffer_capacity) {
    // A session of no terminal (nothing is ever presented), on the heap for its size.
    const auto session = std::make_unique<terminal::Session>();
    session->device = &typist_device;
    terminal::Keyboard& keyboard = session->keyboard;
    terminal::set_up_key_buffer(keyboard.buffer, erase_character, nullptr);
    Typist typist(arrivals, read_size, keyboard);
    Typist::current = &typist;
    Typing typing;
    for (;;) {
        const platform::KeyPress key = terminal::wait_key(*session);
        if (typist.ended) break;
        if (key.code == 0 && key.scan_code == 0) typist.problem = "a key without a code";
        typing.keys.push_back({key.code, key.scan_code});
        if (typist.one_step_too_many()) {
            typist.end("no end after " + std::to_string(typist.step_limit) + " steps");
            break;
        }
    }
    typing.problem = typist.problem;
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
