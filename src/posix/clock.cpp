// Pauses sleep on the monotonic clock instead of spinning, to an absolute deadline. A pause is
// one sleep: a wait on a timer set to the deadline together with the self-pipe, so that a
// continue or a resize during the pause repaints at once rather than when it ends, and a
// timer's expiry, unlike a poll's own timeout, has no slack added.

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <time.h>

#include <cerrno>

#include "posix/state.h"

namespace posix {
namespace {

constexpr std::int64_t nanoseconds_per_second = 1000000000;

std::int64_t nanoseconds_now(void*) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * nanoseconds_per_second + now.tv_nsec;
}

timespec time_of(std::int64_t nanoseconds) {
    return {static_cast<time_t>(nanoseconds / nanoseconds_per_second),
            static_cast<long>(nanoseconds % nanoseconds_per_second)};
}

// Without the timer or the pipe: an absolute sleep, which a signal only interrupts.
bool sleep_through(std::int64_t deadline) {
    const timespec end = time_of(deadline);
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) != EINTR) return true;
    handle_terminal_events();
    return false;
}

// The timer is set anew for every sleep, which also clears an expiry left from the last one,
// so it is never read. A break is only recorded, and its wake-up is drained here.
bool sleep_until(void*, std::int64_t deadline) {
    if (state.pause_wait < 0 || state.wake_read < 0) return sleep_through(deadline);
    const itimerspec setting{{0, 0}, time_of(deadline)};
    if (timerfd_settime(state.pause_timer, TFD_TIMER_ABSTIME, &setting, nullptr) != 0)
        return sleep_through(deadline);
    epoll_event ready[2];
    const int count = epoll_wait(state.pause_wait, ready, 2, -1);
    if (count < 0 && errno != EINTR) return sleep_through(deadline);
    bool reached = false;
    for (int index = 0; index < count; ++index) {
        if (ready[index].data.fd == state.wake_read) {
            drain_wakeups();
        } else {
            reached = true;
        }
    }
    handle_terminal_events();
    return reached;
}

constexpr terminal::PauseClock pause_clock{nullptr, nanoseconds_now, sleep_until};

}  // namespace

void open_pause_timer() {
    state.pause_timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (state.pause_timer >= 0) state.pause_wait = open_wait_set(state.pause_timer);
}

}  // namespace posix

namespace platform {

void sleep_ms(std::uint16_t milliseconds) {
    terminal::pause(posix::state.session, posix::terminal_display, posix::pause_clock,
                    milliseconds);
}

}  // namespace platform
