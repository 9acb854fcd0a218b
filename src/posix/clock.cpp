// Pauses sleep on the monotonic clock instead of spinning, to an absolute deadline, so that
// signals on the way neither shorten nor lengthen them.

#include <poll.h>
#include <time.h>

#include <cerrno>

#include "posix/state.h"

namespace posix {
namespace {

constexpr long nanoseconds_per_second = 1000000000L;
// The end of a pause is slept for absolutely, never in a poll.
constexpr long final_sleep_ns = 200000L;

timespec deadline_after(std::uint16_t milliseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += (milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= nanoseconds_per_second) {
        deadline.tv_nsec -= nanoseconds_per_second;
        ++deadline.tv_sec;
    }
    return deadline;
}

// What is left until the deadline; false once it has passed.
bool time_left(const timespec& deadline, timespec& left) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    left.tv_sec = deadline.tv_sec - now.tv_sec;
    left.tv_nsec = deadline.tv_nsec - now.tv_nsec;
    if (left.tv_nsec < 0) {
        left.tv_nsec += nanoseconds_per_second;
        --left.tv_sec;
    }
    return left.tv_sec > 0 || (left.tv_sec == 0 && left.tv_nsec > 0);
}

// A poll may end late by a thousandth of its timeout (the kernel's slack for it), so it waits
// only for most of the pause; an absolute sleep, whose slack is a few microseconds, ends it.
bool poll_time_left(const timespec& deadline, timespec& wait) {
    if (!time_left(deadline, wait)) return false;
    const long long nanoseconds = wait.tv_sec * nanoseconds_per_second + wait.tv_nsec;
    const long long shortened = nanoseconds - nanoseconds / 500 - final_sleep_ns;
    if (shortened <= 0) return false;
    wait.tv_sec = static_cast<time_t>(shortened / nanoseconds_per_second);
    wait.tv_nsec = static_cast<long>(shortened % nanoseconds_per_second);
    return true;
}

// Waits on the self-pipe, so that a continue or a resize during the pause repaints at once
// rather than when it ends; a break is only recorded, and its wake-up is drained here.
void wait_watching_signals(const timespec& deadline) {
    timespec wait{};
    while (poll_time_left(deadline, wait)) {
        pollfd wake{state.wake_read, POLLIN, 0};
        if (ppoll(&wake, 1, &wait, nullptr) > 0) drain_wakeups();
        handle_terminal_events();
    }
}

}  // namespace
}  // namespace posix

namespace platform {

// The absolute sleep at the end never returns early, and signals on the way only make it
// sleep again to the same deadline.
void sleep_ms(std::uint16_t milliseconds) {
    const timespec deadline = posix::deadline_after(milliseconds);
    if (posix::state.wake_read >= 0) posix::wait_watching_signals(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
        posix::handle_terminal_events();
}

}  // namespace platform
