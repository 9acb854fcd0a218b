// Pauses to a deadline on the performance counter, slept for rather than spun: a sleep may
// end a little early or late by the system's timer tick, so each one is followed by a look
// at the counter, and a pause ends only once the deadline has passed.

#include "windows/state.h"

namespace windows {
namespace {

LONGLONG counter_now() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LONGLONG counter_frequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// Rounded up, so that a sleep is never shorter than what is left, and at least 1 ms, so that
// a few counts left never turn into a loop of zero-length sleeps.
DWORD milliseconds_until(LONGLONG deadline, LONGLONG now, LONGLONG frequency) {
    const LONGLONG left = deadline - now;
    return static_cast<DWORD>((left * 1000 + frequency - 1) / frequency);
}

}  // namespace
}  // namespace windows

namespace platform {

void sleep_ms(std::uint16_t milliseconds) {
    const LONGLONG frequency = windows::counter_frequency();
    const LONGLONG deadline = windows::counter_now() + (milliseconds * frequency + 999) / 1000;
    for (LONGLONG now = windows::counter_now(); now < deadline; now = windows::counter_now())
        Sleep(windows::milliseconds_until(deadline, now, frequency));
}

}  // namespace platform
