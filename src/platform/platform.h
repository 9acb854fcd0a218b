#pragma once

// The one small layer between the program and the machine it runs on: the process's
// standard streams, the signals that end it, exit, and a terminal of character cells with a
// keyboard and a clock. It has three real implementations, a POSIX terminal (src/posix/), the
// Win32 console (src/windows/) and the terminal widget of the web page (src/web/); the unit
// tests link an in-memory one. Which one is chosen at link time.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// ---- The process -------------------------------------------------------------------------

// Takes over the requests to end from outside: SIGTERM, SIGHUP and SIGQUIT end the program at
// once with `end_status` and no report, as the break key does, and so does a terminal that
// goes away. Every other signal that would end the process first gives the terminal back,
// then ends the process as that signal says. The handling in force before is saved.
void take_over_ending_signals(std::uint8_t end_status);
// Puts back every handling saved by take_over_ending_signals and watch_break_key.
void put_back_signal_handling();
// Reads from the process's standard input; returns the count, 0 at its end.
std::size_t read_standard_input(std::uint8_t* bytes, std::size_t capacity);
// Writes all bytes to the process's standard output (file descriptor 1). Returns 0, or the
// error number (an errno value) of the write that could not go on: a closed descriptor, a
// full disk, a pipe whose reader has left. Such a write never ends the process by a signal.
int write_standard_output(const std::uint8_t* bytes, std::size_t count);
// Writes all bytes to the process's standard error (file descriptor 2), for the few lines
// that are not the program's output: a usage mistake on the command line, say.
void write_standard_error(const std::uint8_t* bytes, std::size_t count);
[[noreturn]] void end_process(std::uint8_t status);
// The value of one of the process's environment variables, or null where it is not set. The
// page has none: what it passes the program comes as arguments.
const char* environment_variable(const char* name);
// A line for standard error that every way out writes once the terminal has been given back,
// an end by a signal included: copied, at most end_note_capacity bytes, so that it is ready
// before any signal handler may need it. A later call replaces it.
inline constexpr std::size_t end_note_capacity = 80;
void set_end_note(const std::uint8_t* bytes, std::size_t count);

// The lines a platform writes on its own, in the program's words: why it cannot run, and on a
// console of the program's own the line that keeps it open at the end. Handed down once,
// before open_terminal, and kept (not copied) until the process ends.
struct Texts {
    // No terminal to run on (standard error, with a line end).
    std::string_view no_terminal;
    // The terminal says it cannot place the cursor (TERM=dumb).
    std::string_view dumb_terminal;
    // Started in the background, where the terminal cannot be taken.
    std::string_view background;
    // No console window (Windows).
    std::string_view no_console;
    // On a console window made for the program alone, shown at the end until a key is pressed,
    // so that the last report can be read before the window closes; in code page 852.
    std::string_view closing_line;
};
void set_texts(const Texts& texts);

// ---- The terminal ------------------------------------------------------------------------

// One character cell: a code page 852 byte and its attribute (foreground bits 0-3,
// background bits 4-6, blink bit 7).
struct Cell {
    std::uint8_t byte;
    std::uint8_t attribute;
};

inline constexpr std::size_t max_columns = 256;
inline constexpr std::size_t max_rows = 256;
// The PC screen's size: what a terminal that reports no size is taken to be, and the size of
// the page's widget, which has no other.
inline constexpr std::uint16_t pc_columns = 80;
inline constexpr std::uint16_t pc_rows = 25;
// The status of a program that found no terminal it could run on.
inline constexpr std::uint8_t no_terminal_status = 1;

// The columns [first, end) of a row; first == end where there is none.
struct ColumnSpan {
    std::uint16_t first;
    std::uint16_t end;
};

// The rows [first, end) of a screen; first == end where there is none.
struct RowSpan {
    std::uint16_t first;
    std::uint16_t end;
};

// The console's grid: the truth of what the screen shows. The terminal is told only what
// differs from what it was told before.
struct Screen {
    std::uint16_t columns;
    std::uint16_t rows;
    // The cursor, counted from 0.
    std::uint16_t cursor_column;
    std::uint16_t cursor_row;
    // Whole-screen scrolls made since the last present, so the terminal can scroll too
    // instead of having every row redrawn.
    std::uint16_t pending_scrolls;
    // The window, which is the whole screen, was cleared since the last present
    // (mark_cleared): the terminal can erase too instead of having every blank drawn.
    bool clear_pending;
    // The attribute of the last clear, kept after it was presented: most of the screen lies
    // on its background.
    std::uint8_t cleared_attribute;
    // The cells written since the last present, or since the clear after it, row by row: a
    // present looks at these alone, so that it costs what changed rather than the whole
    // screen. Whoever writes a cell marks it (mark_changed); the platform clears the marks
    // when it presents (clear_marks).
    ColumnSpan changed[max_rows];
    // The rows from the first with a mark to just after the last, so that a present passes
    // over no row without one.
    RowSpan marked_rows;
    // Row by row: cells[row * columns + column].
    Cell cells[max_columns * max_rows];
};

// Widens the row's mark to take in the columns [first, end) as well.
inline void mark_changed(Screen& screen, std::uint16_t row, std::uint16_t first,
                         std::uint16_t end) {
    ColumnSpan& mark = screen.changed[row];
    if (mark.first == mark.end) {
        mark = {first, end};
        RowSpan& rows = screen.marked_rows;
        if (rows.first == rows.end) {
            rows = {row, static_cast<std::uint16_t>(row + 1)};
        } else if (row < rows.first) {
            rows.first = row;
        } else if (row >= rows.end) {
            rows.end = static_cast<std::uint16_t>(row + 1);
        }
        return;
    }
    if (first < mark.first) mark.first = first;
    if (end > mark.end) mark.end = end;
}

// Every row's mark taken away: those of the marked rows are all there are.
inline void forget_marks(Screen& screen) {
    for (std::uint16_t row = screen.marked_rows.first; row < screen.marked_rows.end; ++row)
        screen.changed[row] = {0, 0};
    screen.marked_rows = {0, 0};
}

// Reports a clear of the whole screen in `attribute`, whose blanks the caller has written:
// every cell written before it is one of them now, so only the marks of cells written after
// it are of use.
inline void mark_cleared(Screen& screen, std::uint8_t attribute) {
    screen.clear_pending = true;
    screen.cleared_attribute = attribute;
    forget_marks(screen);
}

// What a present has shown is no longer pending: the one place that forgets the grid's
// scrolls, its clear and its marks.
inline void clear_marks(Screen& screen) {
    screen.pending_scrolls = 0;
    screen.clear_pending = false;
    forget_marks(screen);
}

// Takes the terminal over (raw input) and keeps `screen` as the grid that every present
// shows from then on; sets its columns and rows to the terminal's size, 80x25 where it
// reports none, at most max_columns x max_rows. Where there is no terminal the process ends
// with one line on standard error and status 1.
void open_terminal(Screen& screen);
// The first step of every way out: brings the terminal up to date with the grid, the cursor
// included, resets the pen and shows the cursor, and leaves its settings the program's; from
// here until the process ends the keyboard's signals (interrupt, quit, suspend) are held, so
// that no key typed now can change how the program ends. What is written to the terminal
// next, past the console (the run-time error report), goes out before leave_terminal gives
// the settings back: no flow-control key can hold it, no echo come before it. Where standard
// output is not the terminal, no key of the terminal's can hold the report but its reader
// may never read it: the settings go back here already, and the break key ends a write of
// the report that waits, as an end at once.
void finish_screen();
// Puts the terminal's settings back as they were, after what finish_screen does where that
// has not been done (a suspend, say). Does nothing when the terminal is not taken over, so
// every way out may call it.
void leave_terminal();
// The break key: each press sets *break_pending and wakes a waiting wait_key, which then
// gives the key code 3.
void watch_break_key(volatile std::sig_atomic_t* break_pending);

// The grid is ready to be seen. The terminal is brought up to date with it (the cells that
// differ, then the cursor, in one write, clearing the grid's marks) before the program next
// waits for a key, pauses, leaves the terminal or writes to a standard stream: the moments a
// user can see the screen.
void screen_ready();
// A short beep, sent with the next present.
void beep();

// A key from the keyboard: a character code in code page 852, or 0 and a second code
// (a PC scan code) for a key without a character. Waits for one.
struct KeyPress {
    std::uint8_t code;
    std::uint8_t scan_code;
};
KeyPress wait_key();
// Drops every key still waiting.
void discard_keys();

// Returns after the given number of milliseconds on the monotonic clock; reads no key.
void sleep_ms(std::uint16_t milliseconds);

}  // namespace platform
