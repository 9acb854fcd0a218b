// Keys from the terminal: bytes gathered in a fixed buffer and decoded one key at a time.

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "posix/state.h"
#include "posix/system_calls.h"
#include "terminal/keys.h"

namespace posix {
namespace {

// How long a prefix of a sequence (a lone Esc above all) waits for the rest: longer than
// the gaps within one sequence over a slow link, shorter than a person types.
constexpr int settle_ms = 50;
constexpr std::uint8_t break_code = 3;

enum class Wake : std::uint8_t { input, signal, timeout };

void read_typed() {
    std::uint8_t bytes[typed_capacity / typed_growth];
    const std::size_t room = (typed_capacity - state.typed_length) / typed_growth;
    const ssize_t count = retry_interrupted(
        [&] { return read(state.descriptor, bytes, std::min(room, sizeof bytes)); });
    if (count > 0) {
        state.typed_length +=
            typed_as_utf8(bytes, static_cast<std::size_t>(count), state.typed + state.typed_length);
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        end_on_hang_up();
    }
}

// Waits for bytes from the terminal or a signal, at most timeout_ms (-1: for ever). A
// terminal that has hung up reports input, and its read then ends the program.
Wake wait_for_input(int timeout_ms) {
    pollfd watched[2] = {{state.descriptor, POLLIN, 0}, {state.wake_read, POLLIN, 0}};
    const int ready = poll(watched, state.wake_read >= 0 ? 2 : 1, timeout_ms);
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

void drop_typed(std::size_t count) {
    count = std::min(std::max<std::size_t>(count, 1), state.typed_length);
    std::memmove(state.typed, state.typed + count, state.typed_length - count);
    state.typed_length -= count;
}

long milliseconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Waits for the rest of a sequence until the deadline, set at the first wait; true once the
// wait has run out and the prefix must be decided as it stands.
bool rest_is_late(long& deadline) {
    if (deadline == 0) deadline = milliseconds_now() + settle_ms;
    const long left = deadline - milliseconds_now();
    return left <= 0 || wait_for_input(static_cast<int>(left)) == Wake::timeout;
}

}  // namespace
}  // namespace posix

namespace platform {

// A prefix that may grow into a longer sequence waits a short while for the rest; once the
// wait runs out it is decided as it stands. Signals in between (a continue, a resize) are
// acted on and the wait goes on.
KeyPress wait_key() {
    using posix::state;
    bool settle = false;
    long settle_deadline = 0;
    for (;;) {
        posix::handle_terminal_events();
        if (state.events.break_key != 0) {
            state.events.break_key = 0;
            return {posix::break_code, 0};
        }
        if (state.typed_length == 0) {
            settle = false;
            settle_deadline = 0;
            posix::wait_for_input(-1);
            continue;
        }
        // With no room for another read, what is there must be decided now.
        const bool full = posix::typed_capacity - state.typed_length < posix::typed_growth;
        const terminal::KeyDecoding decoding = terminal::decode_key(
            state.typed, state.typed_length, state.erase_character, settle || full);
        if (decoding.kind == terminal::KeyDecoding::Kind::need_more && !settle && !full) {
            settle = posix::rest_is_late(settle_deadline);
            continue;
        }
        posix::drop_typed(decoding.consumed);
        settle = false;
        settle_deadline = 0;
        if (decoding.kind == terminal::KeyDecoding::Kind::key)
            return {decoding.code, decoding.scan_code};
    }
}

void discard_keys() {
    posix::retry_interrupted([] { return tcflush(posix::state.descriptor, TCIFLUSH); });
    posix::state.typed_length = 0;
    posix::state.events.break_key = 0;
}

}  // namespace platform
