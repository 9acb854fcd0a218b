// Keys from the widget: bytes gathered in a fixed buffer and decoded one key at a time by
// the same decoder as on a POSIX terminal.

#include <algorithm>
#include <cstring>

#include "terminal/keys.h"
#include "web/state.h"

namespace web {
namespace {

// The widget sends a key's whole sequence at once, so a prefix waits only briefly for the
// rest: a lone Esc is decided after this.
constexpr int settle_ms = 50;
constexpr int for_ever = -1;
constexpr std::uint8_t break_code = 3;
// The widget's Backspace.
constexpr std::uint8_t erase_character = 127;

// False when the wait ran out with nothing typed.
bool take_typed(int timeout_ms) {
    const std::size_t count = page::wait_typed(state.typed + state.typed_length,
                                               typed_capacity - state.typed_length, timeout_ms);
    state.typed_length += count;
    return count > 0;
}

void drop_typed(std::size_t count) {
    count = std::min(std::max<std::size_t>(count, 1), state.typed_length);
    std::memmove(state.typed, state.typed + count, state.typed_length - count);
    state.typed_length -= count;
}

}  // namespace
}  // namespace web

namespace platform {

// A prefix that may grow into a longer sequence waits a short while for the rest; once the
// wait runs out it is decided as it stands. A break key press ends any wait.
KeyPress wait_key() {
    using web::state;
    bool settle = false;
    for (;;) {
        if (state.break_key != 0) {
            state.break_key = 0;
            return {web::break_code, 0};
        }
        if (state.typed_length == 0) {
            settle = false;
            web::take_typed(web::for_ever);
            continue;
        }
        const bool full = state.typed_length == web::typed_capacity;
        const terminal::KeyDecoding decoding = terminal::decode_key(
            state.typed, state.typed_length, web::erase_character, settle || full);
        if (decoding.kind == terminal::KeyDecoding::Kind::need_more && !settle && !full) {
            settle = !web::take_typed(web::settle_ms);
            continue;
        }
        web::drop_typed(decoding.consumed);
        settle = false;
        if (decoding.kind == terminal::KeyDecoding::Kind::key)
            return {decoding.code, decoding.scan_code};
    }
}

void discard_keys() {
    web::page::discard_typed();
    web::state.typed_length = 0;
    web::state.break_key = 0;
}

}  // namespace platform
