#pragma once

// What the parts of the POSIX terminal platform share. Everything lives in static storage
// with constant initialisation, so it is there before the first signal can arrive and stays
// until the process has ended: no constructor runs first, no destructor runs last.

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "console/platform.h"
#include "console/terminal_output.h"

namespace posix {

struct Terminal {
    // /dev/tty, so that redirected standard streams do not matter; -1 before it is open.
    int descriptor = -1;
    // As found at start, put back byte for byte on every way out.
    termios saved{};
    // Raw mode is (or may be) in force: the signal handlers read it to decide whether
    // there is anything to put back.
    volatile std::sig_atomic_t taken = 0;
    // The terminal's erase character, which the key decoder reads as Backspace.
    std::uint8_t erase_character = 127;
    // The self-pipe: handlers write a byte so that a waiting poll wakes up.
    int wake_read = -1;
    int wake_write = -1;
};

extern Terminal terminal;

// Set by the signal handlers; acted on by the program's own flow, never in a handler.
struct Events {
    volatile std::sig_atomic_t suspend = 0;
    volatile std::sig_atomic_t resumed = 0;
    volatile std::sig_atomic_t resized = 0;
    // A break key press not yet handed out by wait_key as the key 3.
    volatile std::sig_atomic_t break_key = 0;
};

extern Events events;

// Pen reset and cursor shown: how the terminal is left on every way out.
inline constexpr char reset_sequence[] = "\x1b[m\x1b[?25h";
inline constexpr std::size_t reset_length = sizeof reset_sequence - 1;

// ---- posix_process.cpp -------------------------------------------------------------------
// Writes every byte, going on after interruptions and short writes; false when the
// descriptor takes no more.
bool write_fully(int descriptor, const void* bytes, std::size_t count);

// ---- posix_terminal.cpp ------------------------------------------------------------------
void enter_raw_mode();
void put_settings_back();
// The terminal's current size, 80x25 where it reports none, 1 to 256 each way.
void measure_size(std::uint16_t& columns, std::uint16_t& rows);
// The terminal has gone away (end of file, EIO, a failed write): end at once with 255.
[[noreturn]] void end_on_hang_up();

// ---- posix_signals.cpp -------------------------------------------------------------------
void open_wake_pipe();
void watch_terminal_signals();
// Empties the self-pipe; the flags in `events` say what woke it.
void drain_wakeups();

// ---- posix_output.cpp --------------------------------------------------------------------
// Chooses the glyphs for the locale and starts with a terminal whose contents are unknown.
void start_output(std::uint16_t columns, std::uint16_t rows);
void write_all(const std::uint8_t* bytes, std::size_t count);
// Acts on what the signal handlers recorded: a suspend, a continue, a resize. A continue or
// a resize repaints the whole window from the last grid presented.
void handle_terminal_events();

// ---- posix_charset.cpp -------------------------------------------------------------------
// The glyphs in the locale's character set (UTF-8 unless the locale names another).
void choose_glyphs(terminal::GlyphTable& glyphs);
// Typed bytes of the locale's character set as UTF-8, for the key decoder: out has room for
// typed_growth times count bytes; returns how many it holds. A copy on a UTF-8 terminal.
inline constexpr std::size_t typed_growth = 3;
std::size_t typed_as_utf8(const std::uint8_t* typed, std::size_t count, std::uint8_t* out);

}  // namespace posix
