#pragma once

// The Win32 console platform's one state record and what its parts share. The console is
// reached through CONIN$ and CONOUT$, so redirected standard streams do not matter; the grid
// is drawn either as console cells (every console has them) or as escape sequences (where
// the console interprets them). Everything lives in static storage with constant
// initialisation: the console control handler, which Windows runs on a thread of its own,
// may look at it at any moment from the start. Every field starts at zero, so that the whole
// record lies in the zeroed part of the image and not in the file.

#include <windows.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "terminal/session.h"
#include "windows/key_events.h"

namespace windows {

// How the grid reaches the console.
enum class Output : std::uint8_t {
    // WriteConsoleOutputW and SetConsoleCursorPosition: any console, any version.
    cells,
    // The shared ECMA-48 renderer's bytes, as on a POSIX terminal.
    escape_sequences,
};

// The console as the program found it, put back on every way out.
struct FoundConsole {
    DWORD input_mode;
    DWORD output_mode;
    CONSOLE_CURSOR_INFO cursor;
    UINT output_code_page;
};

// What the console shows in the cells back end, so that a present writes only what differs.
struct ShownCells {
    // False at the start and after a resize: every row is written at the next present.
    bool known;
    CHAR_INFO cells[platform::max_columns * platform::max_rows];
    bool cursor_known;
    std::uint16_t cursor_column;
    std::uint16_t cursor_row;
};

struct State {
    // ---- The console -------------------------------------------------------------------
    // CONIN$ and CONOUT$; null before they are open.
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    FoundConsole found{};
    Output output_kind = Output::cells;
    // The visible window's top-left cell in the console's buffer: the grid's (0,0).
    SHORT window_left = 0;
    SHORT window_top = 0;
    // The window's size as last measured; a change repaints.
    std::uint16_t window_columns = 0;
    std::uint16_t window_rows = 0;
    // Started by a double click: no other process shares the console, which closes with the
    // program, and a report written at the end would vanish with it unread.
    bool console_alone = false;
    // Something went to standard output: on a console of its own, the report.
    bool wrote_standard_output = false;

    // ---- Output ------------------------------------------------------------------------
    // The cells back end: code page 852 as UTF-16 (every glyph lies in the Basic
    // Multilingual Plane), and what the console shows.
    wchar_t glyphs[256] = {};
    ShownCells shown{};
    // The last screen has been drawn, on the way out.
    bool screen_finished = false;
    // Where the escape-sequence back end's bytes go: the console.
    HANDLE escape_output = nullptr;

    // ---- Keys and the break key -------------------------------------------------------
    // Set by the control handler, which wakes a waiting wait_key through it.
    HANDLE wake = nullptr;
    volatile std::sig_atomic_t* break_pending = nullptr;
    // On the way out: the break key is taken and ignored until the process ends.
    volatile LONG holding_break_key = 0;
    // The status of an end at once (the break key before the console watches it, a closed
    // window, a logoff or shutdown), set with the handler that uses it.
    std::uint8_t end_status = 0;
    // Held by the control handler for all it does, and by the program's thread while it
    // begins its way out: a break key handled on the handler's thread either comes wholly
    // before the way out began or finds it begun, never half of each.
    SRWLOCK end_lock = SRWLOCK_INIT;
    // The wait for a key under the report on a console of the program's own: the break key
    // and a closed window end it, as a key does, with the report's status.
    bool closing_wait = false;
    std::uint8_t closing_status = 0;
    // The unhandled-exception filter in force before the program's, handed the exception on.
    LPTOP_LEVEL_EXCEPTION_FILTER earlier_exception_filter = nullptr;
    // Key records not yet handed out: the rest of a record's repeat count, and an Alt+numpad
    // code being typed.
    KeyEvents key_events{};
};

extern constinit State state;

// The grid, the bell, the keys and the break key as every platform has them;
// `terminal_taken` says that the console is the program's (its modes changed), and the
// control handler reads it. The escape-sequence back end draws through the session's
// renderer, in UTF-8.
inline constexpr terminal::Session& session = terminal::platform_session;

// ---- console.cpp -------------------------------------------------------------------------
// Measures the visible window; true when its size or place changed since the last time.
bool measure_window();
// Gives the console back as it was found: modes, cursor, code page. Safe on any thread, also
// more than once.
void give_console_back();
// On every way out, once the console has been given back: the end note, if there is one.
void write_end_note();
// The last present, or for escape sequences the last present with the pen reset and the
// cursor shown; once.
void finish_last_screen();

// ---- keyboard.cpp ------------------------------------------------------------------------
// Waits for key records and hands their keys over as ready keys (terminal::Device).
terminal::Wake wait_for_keys(terminal::Keyboard& keyboard, terminal::Milliseconds timeout_ms);

// ---- clock.cpp ---------------------------------------------------------------------------
// The performance counter, and a sleep to a deadline on it (terminal::Device).
std::int64_t nanoseconds_now();
bool sleep_until(std::int64_t deadline);

// ---- cells.cpp ---------------------------------------------------------------------------
void fill_glyphs();
// The console shows nothing of the grid for certain: the next present writes every row.
void forget_shown();
// Writes what differs from what the console shows, then places the cursor if it moved.
void present_cells();

// ---- escape_sequences.cpp ----------------------------------------------------------------
// The renderer's bytes to the console (terminal::Device).
void write_escape_sequences(const std::uint8_t* bytes, std::size_t count);
void start_escape_sequences();
// The renderer's bytes for what changed, or for the whole window when `forget` is set.
void present_escape_sequences(bool forget);
// The last present, the pen reset and the cursor shown.
void leave_escape_sequences();

// ---- output.cpp --------------------------------------------------------------------------
// The whole window drawn again from the grid, after a change of its size or place.
void repaint();

// ---- break_key.cpp -----------------------------------------------------------------------
// Gives the console back and ends the process with `status` at once; any thread.
[[noreturn]] void end_at_once(std::uint8_t status);
// The closing wait's beginning: from here the break key and a closed window end the process
// with `status`.
void begin_closing_wait(std::uint8_t status);
// Puts back the console's input mode, which the closing wait changed.
void end_closing_wait();

// ---- process.cpp -------------------------------------------------------------------------
// Writes all bytes to a handle, going on after short writes; false when it takes no more.
bool write_fully(HANDLE handle, const void* bytes, std::size_t count);
// Standard output (1) or error (2) (terminal::Device).
int write_standard(int stream, const std::uint8_t* bytes, std::size_t count);

}  // namespace windows
