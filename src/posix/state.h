#pragma once

// The POSIX platform's one state record and what its parts share. Everything lives in static
// storage with constant initialisation, so it is there before the first signal can arrive and
// stays until the process has ended: no constructor runs first, no destructor runs last. Every
// member starts as zero bytes, as the shared session does, so neither takes room in the
// program file or a page before it is used.

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "terminal/session.h"

namespace posix {

// A file descriptor, -1 while there is none, kept as one more than its number so that none is
// zero bytes.
class Descriptor {
  public:
    constexpr operator int() const { return number_plus_one_ - 1; }
    constexpr Descriptor& operator=(int number) {
        number_plus_one_ = number + 1;
        return *this;
    }

  private:
    int number_plus_one_ = 0;
};

// Set by the signal handlers; acted on by the program's own flow, never in a handler.
struct Events {
    // A suspend asked for from outside (kill -TSTP): the terminal is given back before the stop.
    volatile std::sig_atomic_t suspend = 0;
    // Continued after a stop: the terminal is taken again and the whole window repainted,
    // since whatever ran meanwhile may have drawn over it.
    volatile std::sig_atomic_t resumed = 0;
    // The window changed size: repainted in full, as far as it now fits.
    volatile std::sig_atomic_t resized = 0;
};

// The handling a signal had before the program changed it.
struct EarlierHandling {
    // The program has changed the handling and `action` holds what was there.
    bool kept;
    struct sigaction action;
};

struct State {
    // ---- The terminal ------------------------------------------------------------------
    // /dev/tty, so that redirected standard streams do not matter, for the screen and the
    // keys; -1 before it is open.
    Descriptor descriptor;
    // As found at start, put back byte for byte on every way out.
    termios user_settings{};
    // The program itself gave the terminal back for a suspend, or found itself continued in
    // the background, and takes the terminal again on a continue in the foreground.
    bool suspended = false;
    // On the way out, the last screen has gone: what is written after it (the report) must
    // not be drawn over when the settings go back.
    bool screen_finished = false;
    // The status of an end at once: a signal that ends the program, or a terminal gone away.
    // Set by take_over_interrupts, which comes before the terminal is opened and so before
    // anything can end the program at once.
    std::uint8_t end_status = 0;

    // ---- Signals -----------------------------------------------------------------------
    // The self-pipe: handlers write a byte so that the wait (wait.cpp) wakes up.
    Descriptor wake_read;
    Descriptor wake_write;
    // What the handlers recorded, acted on by handle_terminal_events; the pipe only wakes.
    Events events;
    // The console's flag, set by the break key's handler.
    volatile std::sig_atomic_t* break_pending = nullptr;

    // ---- Read only at the start and on the way out -----------------------------------------
    // By signal number: what every signal the program handles had before, put back by
    // put_back_signal_handling, or by a handler that hands its signal on.
    EarlierHandling earlier_handling[NSIG] = {};
};

extern constinit State state;

// What every platform shares: the grid, the renderer's record and the typed bytes. Its
// `terminal_taken` is set while raw mode is (or may be) in force: the signal handlers read it
// to decide whether there is anything to put back.
inline constexpr terminal::Session& session = terminal::platform_session;

// ---- process.cpp -------------------------------------------------------------------------
// Writes every byte, going on after interruptions and short writes; false when the
// descriptor takes no more. Safe in a signal handler.
bool write_fully(int descriptor, const void* bytes, std::size_t count);
// As write_fully, for the process's own standard output and error, where the bytes may go to
// a pipe with no reader or a file at its size limit: the signal such a write raises is
// blocked for the write and taken back after it, so that what cannot be written is given up
// and the process ends as it was going to. Returns 0, or the errno of the write that failed.
// Safe in a signal handler that blocks every signal.
int write_quietly(int descriptor, const void* bytes, std::size_t count);
// The signal, blocked, is waiting to be delivered. Safe in a signal handler.
bool signal_pending(int signal);
// Takes the signal, blocked, if it is waiting, so that unblocking it delivers nothing; true
// when it was there. Never waits.
bool take_pending_signal(int signal);
// Standard output (1) or error (2), as write_quietly (terminal::Device).
int write_standard(int stream, const std::uint8_t* bytes, std::size_t count);

// ---- terminal.cpp ------------------------------------------------------------------------
// Raw mode on and off, from and back to `user_settings`, in the program's own flow (a handler
// that ends the process puts them back itself, without waiting for output to drain). False when
// the terminal refused the change.
bool enter_raw_mode();
void leave_raw_mode();
// The process's group is the terminal's foreground one. Safe in a signal handler.
bool in_foreground();
// Standard output is the terminal itself, not a file, a pipe or another terminal.
bool standard_output_is_terminal();
// Stops, as a background job that changes its terminal is stopped, until the shell brings
// the job to the foreground; false where that cannot happen (SIGTTOU ignored or blocked, or
// a group that no shell controls any more), and the process is then still in the background.
bool wait_for_foreground();
// The terminal's current size, 80x25 where it reports none, 1 to 256 each way.
void measure_size(std::uint16_t& columns, std::uint16_t& rows);
// The terminal has gone away (end of file, EIO, a failed write): end at once.
[[noreturn]] void end_on_hang_up();
// On every way out, once the terminal has been given back: the end note, if there is one.
// Safe in a signal handler.
void write_end_note();

// ---- signals.cpp -------------------------------------------------------------------------
// The signal's handling now is to ignore it.
bool signal_ignored(int signal);
// The self-pipe; false where it cannot be made.
bool open_wake_pipe();
void watch_terminal_signals();
// Stops the process by SIGTSTP at its default action, as a suspend that the program did not
// catch would; returns once it is continued.
void stop_with_suspend_signal();
// Empties the self-pipe; the flags in `state.events` say what woke it.
void drain_wakeups();
// From the way out until the process ends: SIGINT, SIGQUIT and SIGTSTP blocked, so that
// once the terminal's own settings are back a key typed can neither end the program
// otherwise nor stop it; what arrives is dropped with the process.
void hold_keyboard_signals();
// For a write on the way out that may wait on a reader other than the terminal, once the
// terminal has been given back: the break key, held again by hold_keyboard_signals, ends the
// program at once meanwhile. A press from before is dropped.
void release_break_key();
// On the way out, the user's settings back: a key that signals under them (interrupt, quit,
// suspend) throws away what the terminal has not read yet, the leave sequence with it, as
// settings without NOFLSH ask. The keys' signals are held then, so one that came is still
// pending, and the leave sequence goes again: what the terminal reads last resets the pen
// and shows the cursor. Safe in a signal handler.
void mend_thrown_away_leave();

// ---- output.cpp --------------------------------------------------------------------------
// The device's write and present (terminal::Device). A terminal that takes no more has gone
// away, unless it is being left already (the session's `leaving`); a present acts on what the
// handlers recorded first, so that one after a resize or a continue is the repaint alone.
void write_to_terminal(const std::uint8_t* bytes, std::size_t count);
void present_after_events(terminal::Session& session);
// Chooses the glyphs and the typed bytes' translation for the locale, and starts with a
// terminal whose contents are unknown.
void start_output(std::uint16_t columns, std::uint16_t rows, std::uint8_t erase_character);
// Brings the terminal up to date with the grid and resets the pen and the cursor's
// visibility, on the way out or into a suspend; a terminal that has gone is left alone. False,
// sending nothing, when the terminal is not taken.
bool send_last_screen();
// Acts on what the signal handlers recorded: a suspend, a continue, a resize. A continue or
// a resize repaints the whole window from the grid.
void handle_terminal_events();

}  // namespace posix
