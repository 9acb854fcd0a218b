// Keys from the widget: bytes handed to the same key buffer as on a POSIX terminal, which
// decides when they make a key.

#include "terminal/session.h"
#include "web/state.h"

namespace web {
namespace {

// As much as the key buffer has room for; a wait that a break key press ends brings nothing,
// as one that runs out does.
terminal::Wake take_typed(void*, terminal::KeyBuffer& keys, terminal::Milliseconds timeout_ms) {
    std::uint8_t bytes[terminal::key_buffer_capacity];
    const std::size_t room = terminal::key_buffer_room(keys);
    const std::size_t count = page::wait_typed(bytes, room, static_cast<int>(timeout_ms));
    if (count == 0) return terminal::Wake::timeout;
    terminal::add_typed_bytes(keys, bytes, count, page::milliseconds_now());
    return terminal::Wake::input;
}

terminal::Milliseconds milliseconds_now(void*) {
    return page::milliseconds_now();
}

constexpr terminal::KeySource keyboard{nullptr, take_typed, milliseconds_now};

}  // namespace
}  // namespace web

namespace platform {

KeyPress wait_key() {
    return terminal::wait_key(web::state.session, web::widget_display, web::keyboard);
}

void discard_keys() {
    web::page::discard_typed();
    terminal::discard_keys(web::state.session.keyboard);
}

}  // namespace platform
