#pragma once

// What the probe preloaded into the program counts, in a file that the benchmark maps as well:
// the program may end by _exit, so nothing can be handed over at its end.

#include <cstddef>
#include <cstdint>

namespace probe {

// The environment variable that names the counters' file.
inline constexpr const char* counters_variable = "OUTFLOW_PROBE_COUNTERS";
inline constexpr std::uint32_t recorded_write_capacity = 2000;
inline constexpr std::uint32_t recorded_wait_capacity = 2000;

struct Counters {
    std::uint64_t allocations;  // malloc, calloc, realloc and the aligned kinds, new included
    std::uint64_t allocated_bytes;
    std::uint64_t frees;
    std::uint64_t terminal_writes;  // write() and writev() calls on a terminal
    std::uint64_t terminal_bytes;
    std::uint64_t other_writes;  // on anything else: pipes, files
    std::uint32_t recorded_writes;
    // The size of each terminal write and the monotonic clock when it returned, in
    // nanoseconds, in order, as far as there is room.
    std::uint32_t write_sizes[recorded_write_capacity];
    std::int64_t write_ends[recorded_write_capacity];
    // Every call that can put the program to sleep (poll, select, epoll and the sleeps), and
    // the monotonic clock when each began, as far as there is room: the calls a pause makes.
    std::uint64_t waits;
    std::uint32_t recorded_waits;
    std::int64_t wait_starts[recorded_wait_capacity];
};

// The size of the counters' file.
inline constexpr std::size_t counters_file_size = 65536;
static_assert(sizeof(Counters) <= counters_file_size, "the counters fit in their file");

}  // namespace probe
