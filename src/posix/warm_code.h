#pragma once

// The program's code asked back into the processor's caches when it wakes. It sleeps between
// every two moments a user sees (a pause, a key), and meanwhile the processor runs other
// programs, so it wakes with its code gone from the caches. Fetched again line by line as it
// runs, each line is a wait of its own; asked for all at once, the lines come side by side.
// On a shared machine that took the twelve wake-ups of a pass from some 225 to 190 us awake.
// The whole code is asked for, some 50 KB: what a wake-up runs is spread through most of it.
// Where the code is still there, the requests cost a few hundred cycles.

#include <cstdint>

namespace posix {

// The bytes of the program's code as loaded: empty until find_code.
struct CodeSpan {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// From the program's own headers, as the loader placed them.
CodeSpan find_code();

// For reading, kept in the second-level cache, which instruction fetches read from.
inline void ask_for_line(std::uintptr_t line) {
    __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 2);
}

inline void warm_code(const CodeSpan& code) {
    constexpr std::uintptr_t cache_line = 64;
    // Eight lines a turn, unrolled: one at a time, the loop's own count and test were three
    // instructions in four.
    constexpr std::uintptr_t lines_a_turn = 8;
    std::uintptr_t line = code.begin;
    for (; code.end - line >= lines_a_turn * cache_line; line += lines_a_turn * cache_line) {
        for (std::uintptr_t next = 0; next < lines_a_turn; ++next)
            ask_for_line(line + next * cache_line);
    }
    for (; line < code.end; line += cache_line)
        ask_for_line(line);
}

}  // namespace posix
