// Signals. Handlers do only what is safe at any moment: set a flag and write one byte to the
// self-pipe, or (for the signals that end the program at once) put the settings back, reset
// the pen and end. Repainting and stopping happen in the program's own flow.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/state.h"

namespace posix {

namespace {

void wake() {
    if (state.wake_write < 0) return;
    const int saved_errno = errno;
    const std::uint8_t byte = 0;
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t ignored = write(state.wake_write, &byte, 1);
    errno = saved_errno;
}

// TCSANOW rather than waiting for output to drain, and a write that cannot block: the end
// must not hang on a terminal that has stopped reading. The descriptor's flags are the
// program's own (it opened /dev/tty itself), so no other process sees the change.
void end_at_once(int) {
    if (state.taken != 0) {
        tcsetattr(state.descriptor, TCSANOW, &state.saved);
        fcntl(state.descriptor, F_SETFL, fcntl(state.descriptor, F_GETFL) | O_NONBLOCK);
        [[maybe_unused]] const ssize_t ignored =
            write(state.descriptor, reset_sequence, reset_length);
    }
    write_size_note();
    _exit(state.end_status);
}

void on_break_key(int) {
    if (state.break_pending != nullptr) *state.break_pending = 1;
    state.events.break_key = 1;
    wake();
}

void on_suspend(int) {
    state.events.suspend = 1;
    wake();
}

void on_continue(int) {
    state.events.resumed = 1;
    wake();
}

void on_resize(int) {
    state.events.resized = 1;
    wake();
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (SavedAction& saved : state.saved_actions) {
        if (saved.signal != signal) continue;
        sigaction(signal, &action, saved.saved ? nullptr : &saved.action);
        saved.saved = true;
    }
}

}  // namespace

void open_wake_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    state.wake_read = ends[0];
    state.wake_write = ends[1];
}

// Suspend and continue from outside (kill -TSTP, kill -STOP, the shell's fg and bg), a
// changed window size, and the break key, caught from the moment the terminal is raw so that
// a Ctrl-C before the console watches it cannot end the process with the terminal left raw.
// SIGTTOU keeps its handling: a job continued in the background must stop when it tries to
// change the terminal.
void watch_terminal_signals() {
    install(SIGINT, on_break_key);
    install(SIGTSTP, on_suspend);
    install(SIGCONT, on_continue);
    install(SIGWINCH, on_resize);
}

void drain_wakeups() {
    std::uint8_t bytes[64];
    while (read(state.wake_read, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace posix

namespace platform {

void take_over_interrupts(std::uint8_t end_status) {
    posix::state.end_status = end_status;
    posix::install(SIGTERM, posix::end_at_once);
    posix::install(SIGHUP, posix::end_at_once);
    posix::install(SIGQUIT, posix::end_at_once);
}

void restore_interrupts() {
    for (posix::SavedAction& saved : posix::state.saved_actions) {
        if (!saved.saved) continue;
        sigaction(saved.signal, &saved.action, nullptr);
        saved.saved = false;
    }
}

void watch_break_key(volatile std::sig_atomic_t* break_pending) {
    posix::state.break_pending = break_pending;
    posix::install(SIGINT, posix::on_break_key);
}

}  // namespace platform
