// Pauses sleep on the monotonic clock instead of spinning, to an absolute deadline. A pause is
// one sleep, clock_nanosleep to the deadline, which a signal interrupts, so that a continue or
// a resize during the pause repaints at once rather than when it ends. A signal that comes
// just before the sleep begins cannot interrupt it; its handler moves the end of the sleep
// into the past instead (see wake), so that the sleep returns at once. No signal is therefore
// left for the pause's end, and the pause costs the same one call as a bare sleep: a timer and
// a wait on it together with the self-pipe cost two, and timed alone, 400 sleeps in a row,
// a wake-up through them cost some 6-10 us more processor time than a bare sleep's.

#include <time.h>

#include <atomic>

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

// The end is written before the recorded events are looked at: a handler that runs in between
// or later finds it there to move. A break is only recorded, and its wake-up is drained here.
bool sleep_until(void*, std::int64_t deadline) {
    state.pause_end = time_of(deadline);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!event_recorded()) {
        const int slept =
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &state.pause_end, nullptr);
        warm_code(state.code);
        if (slept == 0 && nanoseconds_now(nullptr) >= deadline) return true;
    }
    drain_wakeups();
    handle_terminal_events();
    return false;
}

constexpr terminal::PauseClock pause_clock{nullptr, nanoseconds_now, sleep_until};

}  // namespace

}  // namespace posix

namespace platform {

void sleep_ms(std::uint16_t milliseconds) {
    terminal::pause(posix::state.session, posix::terminal_display, posix::pause_clock,
                    milliseconds);
}

}  // namespace platform
