// The terminal's settings: taken over at start, put back on every way out.

#include "posix/state.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "posix/system_calls.h"

namespace posix {

constinit State state;

namespace {

[[noreturn]] void end_before_start(std::string_view message) {
    write_quietly(STDERR_FILENO, message.data(), message.size());
    _exit(platform::no_terminal_status);
}

[[noreturn]] void end_without_terminal() {
    end_before_start(session.texts->no_terminal);
}

bool terminal_is_dumb() {
    const char* name = std::getenv("TERM");
    return name != nullptr && std::strcmp(name, "dumb") == 0;
}

// Keys arrive one by one and unchanged: no line editing or echo, no flow control (Ctrl-S and
// Ctrl-Q are editing keys), Enter as 13, all eight bits. Output goes out as sent, so a line
// feed keeps the column. Of the signal characters only the interrupt stays, as the break
// key; Ctrl-\ and Ctrl-Z become ordinary, ignored keys. NOFLSH keeps the interrupt from
// throwing away output on its way to the screen, which the renderer counts as shown.
termios raw_settings(const termios& user_settings) {
    termios raw = user_settings;
    raw.c_iflag &= ~tcflag_t{IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP};
    raw.c_oflag &= ~tcflag_t{OPOST};
    raw.c_lflag &= ~tcflag_t{ICANON | ECHO | ECHONL | IEXTEN};
    raw.c_lflag |= ISIG | NOFLSH;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    // A read returns as soon as one byte is there, and a read of 0 bytes means the terminal
    // has gone.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// TCSADRAIN lets what was drawn reach the screen under the settings it was drawn for and
// keeps keys typed ahead. From a background job the call stops the process (SIGTTOU) until
// it is in the foreground again, so a background job never changes the user's terminal.
bool apply_settings(const termios& settings) {
    return retry_interrupted([&] { return tcsetattr(state.descriptor, TCSADRAIN, &settings); }) ==
           0;
}

// Neither ignored nor blocked: the kernel then stops a background job that changes the
// terminal, and otherwise lets the change through.
bool stopped_by_terminal_changes() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    return !signal_ignored(SIGTTOU) && sigismember(&blocked, SIGTTOU) == 0;
}

std::uint16_t clamped(unsigned reported, std::uint16_t fallback, std::size_t most) {
    if (reported == 0) return fallback;
    return static_cast<std::uint16_t>(std::min<std::size_t>(reported, most));
}

}  // namespace

bool enter_raw_mode() {
    return apply_settings(raw_settings(state.user_settings));
}

void leave_raw_mode() {
    apply_settings(state.user_settings);
}

void measure_size(std::uint16_t& columns, std::uint16_t& rows) {
    winsize size{};
    if (ioctl(state.descriptor, TIOCGWINSZ, &size) != 0) size = winsize{};
    columns = clamped(size.ws_col, platform::pc_columns, platform::max_columns);
    rows = clamped(size.ws_row, platform::pc_rows, platform::max_rows);
}

bool in_foreground() {
    return tcgetpgrp(state.descriptor) == getpgrp();
}

// Only the controlling terminal, the one /dev/tty opened, has a session to report: for any
// other descriptor (a pipe, a file, another terminal) tcgetsid fails.
bool standard_output_is_terminal() {
    return tcgetsid(STDOUT_FILENO) != -1;
}

// Setting the settings that are there already is a change as far as the kernel's job control
// goes, and no change at all once it goes through. A group that no shell controls any more
// gets EIO instead of the stop.
bool wait_for_foreground() {
    if (in_foreground()) return true;
    if (!stopped_by_terminal_changes()) return false;
    termios current{};
    // Not retried: tcgetattr never waits, so it has no EINTR to give.
    if (tcgetattr(state.descriptor, &current) != 0) return false;
    const int changed =
        retry_interrupted([&] { return tcsetattr(state.descriptor, TCSANOW, &current); });
    return changed == 0 && in_foreground();
}

[[noreturn]] void end_on_hang_up() {
    platform::finish_screen();
    platform::leave_terminal();
    write_end_note();
    _exit(state.end_status);
}

void write_end_note() {
    if (session.end_note_length == 0) return;
    write_quietly(STDERR_FILENO, session.end_note, session.end_note_length);
}

}  // namespace posix

namespace platform {

using posix::state;

// A start that fails half-way puts back what it changed: only the last step changes the
// terminal, and the descriptor is closed again before the end. Started in the background, the
// program waits stopped until it is in the foreground, and only then reads the settings to
// put back: until then they are the shell's, which may be in the middle of editing a line.
void open_terminal(Screen& screen) {
    posix::session.screen = &screen;
    if (state.descriptor >= 0) {
        posix::measure_size(screen.columns, screen.rows);
        return;
    }
    // Checked before /dev/tty is opened, so that such a terminal is never touched.
    if (posix::terminal_is_dumb()) posix::end_before_start(posix::session.texts->dumb_terminal);
    const int descriptor =
        posix::retry_interrupted([] { return open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY); });
    if (descriptor < 0) posix::end_without_terminal();
    state.descriptor = descriptor;
    if (!posix::wait_for_foreground()) posix::end_before_start(posix::session.texts->background);
    // Not retried: tcgetattr never waits, so it has no EINTR to give.
    termios found{};
    if (tcgetattr(descriptor, &found) != 0) {
        state.descriptor = -1;
        close(descriptor);
        posix::end_without_terminal();
    }
    state.user_settings = found;
    // select() watches descriptors below FD_SETSIZE alone.
    if (!posix::open_wake_pipe() || state.wake_read >= FD_SETSIZE || descriptor >= FD_SETSIZE) {
        state.descriptor = -1;
        close(descriptor);
        posix::end_without_terminal();
    }
    posix::measure_size(screen.columns, screen.rows);
    posix::start_output(screen.columns, screen.rows, found.c_cc[VERASE]);
    // Set before the change, so a signal in between puts back settings that were never
    // changed rather than leaving raw ones behind.
    posix::session.terminal_taken = 1;
    posix::watch_terminal_signals();
    if (!posix::enter_raw_mode()) {
        posix::session.terminal_taken = 0;
        put_back_signal_handling();
        state.descriptor = -1;
        close(descriptor);
        posix::end_without_terminal();
    }
}

// The screen keeps what was drawn; the descriptor stays open until the process ends. Best
// effort: this runs on the way out, also when the terminal has already gone. Only a report
// to the terminal itself can be held by its keys or have echoes come before it; one that
// goes elsewhere may wait on a reader that reads nothing, and the terminal is given back
// before it, so that the user has it and the break key, not a terminal left raw.
void finish_screen() {
    posix::hold_keyboard_signals();
    if (!state.screen_finished) state.screen_finished = posix::send_last_screen();
    if (state.screen_finished && !posix::standard_output_is_terminal()) leave_terminal();
}

// The drain of TCSADRAIN lets whatever went out after the last screen (the report) reach the
// terminal under the program's own settings, so that a Ctrl-S typed now holds nothing.
void leave_terminal() {
    if (posix::session.terminal_taken == 0) return;
    if (!state.screen_finished) posix::send_last_screen();
    posix::leave_raw_mode();
    posix::session.terminal_taken = 0;
}

}  // namespace platform
