// Keys from the widget: bytes handed to the same key buffer as on a POSIX terminal, which
// decides when they make a key.

#include <time.h>

#include "terminal/key_buffer.h"
#include "web/state.h"

namespace web {
namespace {

constexpr std::uint8_t break_code = 3;
// The widget's Backspace.
constexpr std::uint8_t erase_character = 127;

terminal::Milliseconds milliseconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<terminal::Milliseconds>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits at most timeout_ms (-1: for ever) for what the widget types, as much as the key
// buffer has room for; false when the wait ended with nothing typed.
bool take_typed(terminal::Milliseconds timeout_ms) {
    std::uint8_t bytes[terminal::key_buffer_capacity];
    const std::size_t room = terminal::key_buffer_room(state.keys);
    const std::size_t count = page::wait_typed(bytes, room, static_cast<int>(timeout_ms));
    if (count > 0) terminal::add_typed_bytes(state.keys, bytes, count, milliseconds_now());
    return count > 0;
}

}  // namespace
}  // namespace web

namespace platform {

// A wait that ends without a byte is told to the key buffer, which settles a waiting prefix
// (a lone Esc) only then. A break key press ends any wait.
KeyPress wait_key() {
    using web::state;
    for (;;) {
        if (state.break_key != 0) {
            state.break_key = 0;
            return {web::break_code, 0};
        }
        const terminal::KeyStep step =
            terminal::next_key(state.keys, web::milliseconds_now(), web::erase_character);
        if (step.kind == terminal::KeyStep::Kind::key) return {step.code, step.scan_code};
        if (!web::take_typed(step.wait_ms))
            terminal::note_no_input(state.keys, web::milliseconds_now());
    }
}

void discard_keys() {
    web::page::discard_typed();
    terminal::clear_key_buffer(web::state.keys);
    web::state.break_key = 0;
}

}  // namespace platform
