// Keys from the terminal: the bytes it sends read as they come, and handed to the key
// buffer, which decides when they make a key.

#include <fcntl.h>
#include <sys/epoll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// One read, as much as the key buffer has room for; false when there was nothing to read.
bool read_typed(terminal::KeyBuffer& keys) {
    std::uint8_t bytes[terminal::key_buffer_capacity];
    const std::size_t room = terminal::key_buffer_room(keys);
    if (room == 0) return true;
    const ssize_t count =
        retry_interrupted([&] { return read(state.keys, bytes, std::min(room, sizeof bytes)); });
    // A key wait wakes here, before the bytes are decoded: the code is asked for before any
    // of it runs (later, after the decoding, it saved a quarter less).
    warm_code(state.code);
    if (count > 0) {
        terminal::add_typed_bytes(keys, bytes, static_cast<std::size_t>(count),
                                  milliseconds_now(nullptr));
        return true;
    }
    if (count == 0 || errno != EAGAIN) end_on_hang_up();
    return false;
}

// A wait with no end, the terminal held: one read that blocks until a key comes, which costs
// the kernel less than a wait on the epoll set and a read after it. A handler wakes it by
// making the descriptor non-blocking (see wake); it is made blocking again here before the
// recorded events and the break key are looked at, so whatever a handler records after
// that look finds a read that returns at once.
Wake read_when_typed(terminal::KeyBuffer& keys) {
    if (state.keys_woken != 0) {
        state.keys_woken = 0;
        fcntl(state.keys, F_SETFL, 0);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!event_recorded() && state.session.keyboard.break_key == 0 && read_typed(keys))
        return Wake::input;
    drain_wakeups();
    return Wake::interrupted;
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
// again, and the wait goes on. Without the terminal (continued in the background) a read
// would stop the process, or end it where SIGTTIN is ignored: the epoll set only watches.
Wake wait_for_input(void*, terminal::KeyBuffer& keys, terminal::Milliseconds timeout_ms) {
    const Wake wake = timeout_ms < 0 && state.session.held != 0 ? read_when_typed(keys)
                                                                : poll_terminal(keys, timeout_ms);
    handle_terminal_events();
    return wake;
}

constexpr terminal::KeySource keyboard{nullptr, wait_for_input, milliseconds_now};

}  // namespace

bool open_key_wait() {
    state.keys =
        retry_interrupted([] { return open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY); });
    if (state.keys < 0) return false;
    state.key_wait = open_wait_set(state.keys);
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
