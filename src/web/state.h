#pragma once

// The browser's platform: the console's grid drawn by the same renderer as on a POSIX
// terminal, into a terminal widget on the page; keys from that widget through the same key
// decoder. The program runs on the page's one thread, and every wait (a key, a pause) gives
// that thread back to the page under Asyncify, so a waiting program costs no processor time.

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "terminal/key_buffer.h"
#include "terminal/renderer.h"

namespace web {

// The page sets these flags by writing into the program's memory, the browser's equivalent
// of a signal handler: at any moment between two of the program's steps.
static_assert(sizeof(std::sig_atomic_t) == 4, "the page writes the break flags as 32-bit words");

struct State {
    // ---- Output ------------------------------------------------------------------------
    // The console's grid, handed over once when the terminal opens.
    platform::Screen* screen = nullptr;
    // Between open_terminal and leave_terminal: presents draw. Afterwards only standard
    // output reaches the widget, as on a terminal that has been given back.
    bool taken = false;
    // Code page 852 as UTF-8, the widget's encoding.
    terminal::GlyphTable glyphs{};
    // What the widget has been told, so that a present sends only what changed.
    terminal::TerminalView view{};
    // A beep not yet sent: it goes out with the next present, in the same write.
    bool bell_pending = false;
    // Room for a whole 80x25 screen in different colours many times over, so a present is
    // normally one write to the widget.
    std::uint8_t output_bytes[1 << 16]{};

    // ---- Keys --------------------------------------------------------------------------
    // Bytes the widget sent (UTF-8 and ECMA-48 key sequences) not yet decided into keys, in
    // the same key buffer as on a POSIX terminal.
    terminal::KeyBuffer keys{};
    // A break key press not yet handed out by wait_key as the key 3; set by the page.
    volatile std::sig_atomic_t break_key = 0;
};

extern constinit State state;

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
[[noreturn]] void exit(std::uint8_t status);

}  // namespace page

}  // namespace web
