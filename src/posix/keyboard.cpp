// Keys from the terminal: the bytes it sends read as they come, and handed to the key
// buffer, which decides when they make a key.

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "posix/state.h"
#include "posix/system_calls.h"
#include "terminal/key_buffer.h"

namespace posix {
namespace {

constexpr std::uint8_t break_code = 3;

enum class Wake : std::uint8_t { input, signal, timeout };

terminal::Milliseconds milliseconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<terminal::Milliseconds>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// One read, as much as the key buffer has room for once translated to UTF-8.
void read_typed() {
    std::uint8_t bytes[terminal::key_buffer_capacity / typed_growth];
    const std::size_t room = terminal::key_buffer_room(state.keys) / typed_growth;
    if (room == 0) return;
    const ssize_t count = retry_interrupted(
        [&] { return read(state.descriptor, bytes, std::min(room, sizeof bytes)); });
    if (count > 0) {
        std::uint8_t utf8[sizeof bytes * typed_growth];
        const std::size_t length = typed_as_utf8(bytes, static_cast<std::size_t>(count), utf8);
        terminal::add_typed_bytes(state.keys, utf8, length, milliseconds_now());
    } else if (count == 0 || errno != EAGAIN) {
        end_on_hang_up();
    }
}

// Waits for bytes from the terminal or a signal, at most timeout_ms (-1: for ever). A
// terminal that has hung up reports input, and its read then ends the program.
Wake wait_for_input(terminal::Milliseconds timeout_ms) {
    pollfd watched[2] = {{state.descriptor, POLLIN, 0}, {state.wake_read, POLLIN, 0}};
    const int timeout = static_cast<int>(std::min<terminal::Milliseconds>(timeout_ms, 60000));
    const int ready = poll(watched, state.wake_read >= 0 ? 2 : 1, timeout);
    if (ready < 0) {
        if (errno == EINTR) return Wake::signal;
        end_on_hang_up();
    }
    if (ready == 0) return Wake::timeout;
    if (watched[1].revents != 0) {
        drain_wakeups();
        return Wake::signal;
    }
    if ((watched[0].revents & POLLNVAL) != 0) end_on_hang_up();
    read_typed();
    return Wake::input;
}

}  // namespace
}  // namespace posix

namespace platform {

// Signals in between (a continue, a resize) are acted on and the wait goes on; a wait that
// ends without a byte is told to the key buffer, which settles a waiting prefix only then.
KeyPress wait_key() {
    using posix::state;
    for (;;) {
        posix::handle_terminal_events();
        if (state.events.break_key != 0) {
            state.events.break_key = 0;
            return {posix::break_code, 0};
        }
        const terminal::KeyStep step =
            terminal::next_key(state.keys, posix::milliseconds_now(), state.erase_character);
        if (step.kind == terminal::KeyStep::Kind::key) return {step.code, step.scan_code};
        if (posix::wait_for_input(step.wait_ms) == posix::Wake::timeout)
            terminal::note_no_input(state.keys, posix::milliseconds_now());
    }
}

void discard_keys() {
    posix::retry_interrupted([] { return tcflush(posix::state.descriptor, TCIFLUSH); });
    terminal::clear_key_buffer(posix::state.keys);
    posix::state.events.break_key = 0;
}

}  // namespace platform
