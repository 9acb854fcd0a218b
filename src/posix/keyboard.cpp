// Keys from the terminal: the bytes it sends read as they come, and handed to the key
// buffer, which decides when they make a key.

#include <sys/epoll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "posix/state.h"
#include "posix/system_calls.h"
#include "terminal/session.h"

namespace posix {
namespace {

using terminal::Wake;

terminal::Milliseconds milliseconds_now(void*) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<terminal::Milliseconds>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// One read, as much as the key buffer has room for.
void read_typed(terminal::KeyBuffer& keys) {
    std::uint8_t bytes[terminal::key_buffer_capacity];
    const std::size_t room = terminal::key_buffer_room(keys);
    if (room == 0) return;
    const ssize_t count = retry_interrupted(
        [&] { return read(state.descriptor, bytes, std::min(room, sizeof bytes)); });
    if (count > 0) {
        terminal::add_typed_bytes(keys, bytes, static_cast<std::size_t>(count),
                                  milliseconds_now(nullptr));
    } else if (count == 0 || errno != EAGAIN) {
        end_on_hang_up();
    }
}

// Waits for bytes from the terminal or a signal, at most timeout_ms (-1: for ever). A
// terminal that has hung up reports input, and its read then ends the program.
Wake poll_terminal(terminal::KeyBuffer& keys, terminal::Milliseconds timeout_ms) {
    epoll_event ready[2];
    const int timeout = static_cast<int>(std::min<terminal::Milliseconds>(timeout_ms, 60000));
    const int count = epoll_wait(state.key_wait, ready, 2, timeout);
    if (count < 0) {
        if (errno == EINTR) return Wake::interrupted;
        end_on_hang_up();
    }
    if (count == 0) return Wake::timeout;
    for (int index = 0; index < count; ++index) {
        if (ready[index].data.fd == state.wake_read) {
            drain_wakeups();
            return Wake::interrupted;
        }
    }
    read_typed(keys);
    return Wake::input;
}

// Signals that came meanwhile (a continue, a resize) are acted on before the key step looks
// again, and the wait goes on.
Wake wait_for_input(void*, terminal::KeyBuffer& keys, terminal::Milliseconds timeout_ms) {
    const Wake wake = poll_terminal(keys, timeout_ms);
    handle_terminal_events();
    return wake;
}

constexpr terminal::KeySource keyboard{nullptr, wait_for_input, milliseconds_now};

}  // namespace

bool open_key_wait() {
    state.key_wait = open_wait_set(state.descriptor);
    return state.key_wait >= 0;
}

}  // namespace posix

namespace platform {

KeyPress wait_key() {
    posix::handle_terminal_events();
    return terminal::wait_key(posix::state.session, posix::terminal_display, posix::keyboard);
}

void discard_keys() {
    posix::retry_interrupted([] { return tcflush(posix::state.descriptor, TCIFLUSH); });
    terminal::discard_keys(posix::state.session.keyboard);
}

}  // namespace platform
