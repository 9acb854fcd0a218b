// Pauses to a deadline on the performance counter, slept for rather than spun. A sleep may
// end a little early or late by the system's timer tick, so each one is followed by a look
// at the counter, and a pause ends only once the deadline has passed.

#include "windows/state.h"

namespace windows {
namespace {

constexpr std::int64_t nanoseconds_per_millisecond = 1000000;

}  // namespace

std::int64_t nanoseconds_now() {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    // In two parts, so that the product stays within 64 bits for years of uptime.
    const std::int64_t seconds = now.QuadPart / frequency.QuadPart;
    const std::int64_t rest = now.QuadPart % frequency.QuadPart;
    return seconds * 1000 * nanoseconds_per_millisecond +
           rest * 1000 * nanoseconds_per_millisecond / frequency.QuadPart;
}

// Rounded up, so that a sleep is never shorter than what is left, and so at least 1 ms: a few
// nanoseconds left never turn into a loop of zero-length sleeps.
bool sleep_until(std::int64_t deadline) {
    const std::int64_t left = deadline - nanoseconds_now();
    if (left <= 0) return true;
    Sleep(
        static_cast<DWORD>((left + nanoseconds_per_millisecond - 1) / nanoseconds_per_millisecond));
    return nanoseconds_now() >= deadline;
}

}  // namespace windows
