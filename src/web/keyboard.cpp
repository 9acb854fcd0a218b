// Keys from the widget: bytes handed to the same key buffer as on a POSIX terminal, which
// decides when they make a key.

#include "web/state.h"

namespace web {

// As much as the key buffer has room for; a wait that a break key press ends brings nothing,
// as one that runs out does.
terminal::Wake take_typed(terminal::Keyboard& keyboard, terminal::Milliseconds timeout_ms) {
    std::uint8_t bytes[terminal::key_buffer_capacity];
    const std::size_t room = terminal::key_buffer_room(keyboard.buffer);
    const std::size_t count = page::wait_typed(bytes, room, static_cast<int>(timeout_ms));
    if (count == 0) return terminal::Wake::timeout;
    terminal::add_typed_bytes(keyboard.buffer, bytes, count, page::nanoseconds_now() / 1000000);
    return terminal::Wake::input;
}

}  // namespace web

namespace platform {

void discard_keys() {
    web::page::discard_typed();
    terminal::discard_keys(web::session.keyboard);
}

}  // namespace platform
