// Every wait of the program, for a key or in a pause, is one select() on the terminal and the
// self-pipe, with a time limit from a deadline on the monotonic clock. The signal handlers
// only record what happened and write a byte to the pipe, so a signal that comes before the
// wait has begun still ends it at once; whatever woke it is acted on, and a pause then waits
// again to the same deadline. A select() rather than poll(): some systems' poll() cannot watch
// a terminal device.

#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "posix/state.h"
#include "posix/system_calls.h"

namespace posix {
namespace {

using terminal::Wake;

constexpr std::int64_t nanoseconds_per_second = 1000000000;
constexpr std::int64_t nanoseconds_per_millisecond = 1000000;
constexpr std::int64_t nanoseconds_per_microsecond = 1000;
// No deadline: the wait lasts until something comes.
constexpr std::int64_t no_deadline = -1;

std::int64_t nanoseconds_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * nanoseconds_per_second + now.tv_nsec;
}

terminal::Milliseconds milliseconds_now() {
    return nanoseconds_now() / nanoseconds_per_millisecond;
}

// Rounded up to whole microseconds, select's unit, so that the wait never ends before the
// deadline.
timeval time_until(std::int64_t deadline) {
    const std::int64_t left = std::max<std::int64_t>(deadline - nanoseconds_now(), 0);
    const std::int64_t microseconds =
        (left + nanoseconds_per_microsecond - 1) / nanoseconds_per_microsecond;
    return {static_cast<time_t>(microseconds / 1000000),
            static_cast<suseconds_t>(microseconds % 1000000)};
}

// What ended a wait.
enum class Woken : std::uint8_t { terminal, signal, time };

// A failed select (other than for a signal) can only be a descriptor that has gone: the
// terminal has.
Woken wait_until(bool watch_terminal, std::int64_t deadline) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(state.wake_read, &readable);
    if (watch_terminal) FD_SET(state.descriptor, &readable);
    timeval limit{};
    if (deadline != no_deadline) limit = time_until(deadline);
    const int count = select(std::max<int>(state.wake_read, state.descriptor) + 1, &readable,
                             nullptr, nullptr, deadline == no_deadline ? nullptr : &limit);
    if (count == 0) return Woken::time;
    if (count < 0 && errno != EINTR) end_on_hang_up();
    if (count < 0 || FD_ISSET(state.wake_read, &readable)) {
        drain_wakeups();
        return Woken::signal;
    }
    return Woken::terminal;
}

// One read, as much as the key buffer has room for. The terminal said it has bytes, so the
// read does not block; one that brings none means the terminal has hung up. Continued in the
// background, the read stops the process until the shell brings it to the foreground, as any
// job that reads its terminal from there.
void read_typed(terminal::KeyBuffer& keys) {
    std::uint8_t bytes[terminal::key_buffer_capacity];
    const std::size_t room = std::min(terminal::key_buffer_room(keys), sizeof bytes);
    const ssize_t count = retry_interrupted([&] { return read(state.descriptor, bytes, room); });
    if (count <= 0) end_on_hang_up();
    terminal::add_typed_bytes(keys, bytes, static_cast<std::size_t>(count), milliseconds_now());
}

// Signals that came meanwhile (a continue, a resize) are acted on before the key step looks
// again. A full key buffer has the rest of the typed bytes left in the terminal.
terminal::Wake wait_for_keys(terminal::Keyboard& keyboard, terminal::Milliseconds timeout_ms) {
    if (terminal::key_buffer_room(keyboard.buffer) == 0) return Wake::input;
    const std::int64_t deadline =
        timeout_ms < 0 ? no_deadline : nanoseconds_now() + timeout_ms * nanoseconds_per_millisecond;
    const Woken woken = wait_until(true, deadline);
    if (woken == Woken::terminal) read_typed(keyboard.buffer);
    handle_terminal_events();
    if (woken == Woken::time) return Wake::timeout;
    return woken == Woken::terminal ? Wake::input : Wake::interrupted;
}

// The terminal is not watched: keys typed during a pause wait in it for the next key wait.
// A continue or a resize repaints at once, and the wait goes on to the same deadline.
bool sleep_until(std::int64_t deadline) {
    if (wait_until(false, deadline) == Woken::time && nanoseconds_now() >= deadline) return true;
    handle_terminal_events();
    return false;
}

}  // namespace
}  // namespace posix

constinit const terminal::Device terminal::platform_device{
    posix::write_to_terminal, posix::wait_for_keys,  posix::nanoseconds_now,
    posix::sleep_until,       posix::write_standard, posix::present_after_events};

namespace platform {

void discard_keys() {
    posix::retry_interrupted([] { return tcflush(posix::state.descriptor, TCIFLUSH); });
    terminal::discard_keys(posix::session.keyboard);
}

}  // namespace platform
