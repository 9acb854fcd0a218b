#pragma once

// The browser's platform: the console's grid drawn by the same renderer as on a POSIX
// terminal, into a terminal widget on the page; keys from that widget through the same key
// decoder. The program runs on the page's one thread, and every wait (a key, a pause) gives
// that thread back to the page under Asyncify, so a waiting program costs no processor time.

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "terminal/session.h"

namespace web {

// The page sets these flags by writing into the program's memory, the browser's equivalent
// of a signal handler: at any moment between two of the program's steps.
static_assert(sizeof(std::sig_atomic_t) == 4, "the page writes the break flags as 32-bit words");

// The page's terminal needs nothing beyond what every platform shares; its keyboard's
// break_key is set by the page.
inline constexpr terminal::Session& session = terminal::platform_session;

// ---- The device calls (terminal::Device), beside what they serve --------------------------
// keyboard.cpp
terminal::Wake take_typed(terminal::Keyboard& keyboard, terminal::Milliseconds timeout_ms);
// process.cpp
bool sleep_until(std::int64_t deadline);
int write_standard(int stream, const std::uint8_t* bytes, std::size_t count);

// ---- page.cpp: the calls into the page's script ------------------------------------------
namespace page {

// Bytes for the terminal widget, in its encoding (UTF-8 and ECMA-48).
void write_terminal(const std::uint8_t* bytes, std::size_t count);
// The process's standard output, which on a page is the same widget.
void write_standard_output(const std::uint8_t* bytes, std::size_t count);
// The process's standard error: the same widget too, as on a PC's screen.
void write_standard_error(const std::uint8_t* bytes, std::size_t count);
// Waits until the widget has typed bytes or the break key is pressed, at most timeout_ms
// (-1: for ever); copies at most capacity bytes into out and returns their count.
std::size_t wait_typed(std::uint8_t* out, std::size_t capacity, int timeout_ms);
// Drops every byte typed and not yet taken.
void discard_typed();
// From now on a break key press sets *console_flag (when given) and *key_flag and ends a
// waiting wait_typed.
void watch_break_key(volatile std::sig_atomic_t* console_flag,
                     volatile std::sig_atomic_t* key_flag);
// Gives the page's thread back for the given time.
void sleep(std::uint16_t milliseconds);
// The page's monotonic clock in nanoseconds, to the clock's own precision.
std::int64_t nanoseconds_now();
[[noreturn]] void exit(std::uint8_t status);

}  // namespace page

}  // namespace web
