// Signals. Handlers do only what is safe at any moment: set a flag and wake the waits, or,
// for a signal that ends the process, give the terminal back and then end at once or hand the
// signal on to the handling that was there before. Repainting and stopping happen in the
// program's own flow.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/state.h"
#include "posix/system_calls.h"

namespace posix {

namespace {

// The signals whose default action ends the process and that the program hands on, the
// real-time ones apart. TERM, HUP and QUIT end it at once instead; INT is the break key; KILL
// and STOP cannot be caught; the signals between SIGSYS and SIGRTMIN are the C library's own.
// SIGPOLL is named rather than SIGIO: on Linux the two are one signal, which ends the process;
// where SIGIO stands alone (macOS, the BSDs) it is ignored unless caught, and a handler that
// handed it on would give the terminal back to a program that goes on running.
constexpr int handed_on_signals[] = {
    SIGILL,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,   SIGUSR2,
    SIGPIPE,   SIGALRM, SIGXCPU, SIGXFSZ, SIGSYS, SIGPROF, SIGVTALRM,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

constexpr int ended_at_once_signals[] = {SIGTERM, SIGHUP, SIGQUIT};

// What the terminal's own settings send for a key: interrupt, quit, suspend.
constexpr int keyboard_signals[] = {SIGINT, SIGQUIT, SIGTSTP};

// Wakes the wait under way, or the next one, which finds the byte in the self-pipe at once.
// A full pipe already holds a wake-up, so a failed write loses nothing.
void wake() {
    const int saved_errno = errno;
    const std::uint8_t byte = 0;
    [[maybe_unused]] const ssize_t ignored =
        retry_interrupted([&] { return write(state.wake_write, &byte, 1); });
    errno = saved_errno;
}

// TCSANOW rather than waiting for output to drain, and a write that cannot block: the end
// must not hang on a terminal that has stopped reading. The descriptor's flags are the
// program's own (it opened /dev/tty itself), so no other process sees the change. Where the
// output queue is full (a present waits in its write), the unsent rest of that present is
// dropped to make room: the pen and the cursor matter more than the end of a screen that is
// left anyway. From the background the terminal is left alone: it is the foreground job's,
// and a change from there would stop the process instead of ending it.
void give_terminal_back() {
    if (session.terminal_taken == 0) return;
    session.terminal_taken = 0;
    if (!in_foreground()) return;
    retry_interrupted([] { return tcsetattr(state.descriptor, TCSANOW, &state.user_settings); });
    fcntl(state.descriptor, F_SETFL, fcntl(state.descriptor, F_GETFL) | O_NONBLOCK);
    if (write_fully(state.descriptor, terminal::leave_sequence, terminal::leave_length)) return;
    tcflush(state.descriptor, TCOFLUSH);
    write_fully(state.descriptor, terminal::leave_sequence, terminal::leave_length);
}

// Once more, after the settings have gone back, without waiting on a terminal that reads
// nothing; from the background the terminal is left alone.
void send_leave_sequence_again() {
    if (state.descriptor < 0 || !in_foreground()) return;
    fcntl(state.descriptor, F_SETFL, fcntl(state.descriptor, F_GETFL) | O_NONBLOCK);
    write_fully(state.descriptor, terminal::leave_sequence, terminal::leave_length);
}

void end_at_once(int) {
    give_terminal_back();
    write_end_note();
    mend_thrown_away_leave();
    _exit(state.end_status);
}

// A fault of the program's own instruction comes back when the handler returns and the
// instruction runs again, now into the handling put back and with its true address, which a
// sanitizer's or a debugger's report needs. A signal sent by a process (kill, abort, raise)
// has to be raised again. A fault's code is one of its signal's own, all above 0; what
// processes send has codes of 0 or below on Linux, but the codes POSIX names for them
// (SI_USER, SI_QUEUE and the rest) are above 0 on macOS and the BSDs.
bool sent_by_a_process(int code) {
    return code <= 0 || code == SI_USER || code == SI_QUEUE || code == SI_TIMER ||
           code == SI_ASYNCIO || code == SI_MESGQ;
}

bool comes_back_on_return(int signal, const siginfo_t* info) {
    const bool fault =
        signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    return fault && info != nullptr && !sent_by_a_process(info->si_code);
}

// Every signal is blocked while this runs, so the signal raised again arrives once it has
// returned, and ends the process as that signal says.
void reraise_with_earlier_handling(int signal, siginfo_t* info, void*) {
    const int saved_errno = errno;
    give_terminal_back();
    EarlierHandling& earlier = state.earlier_handling[signal];
    sigaction(signal, &earlier.action, nullptr);
    earlier.kept = false;
    if (!comes_back_on_return(signal, info)) raise(signal);
    errno = saved_errno;
}

// On the way out the key is held, and only a report's write to a reader other than the
// terminal lets it through (see release_break_key): there it ends the program at once.
void on_break_key(int signal) {
    if (state.screen_finished) {
        send_leave_sequence_again();
        end_at_once(signal);
    }
    if (state.break_pending != nullptr) *state.break_pending = 1;
    session.keyboard.break_key = 1;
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

// The handling found before the program's first change is the one kept.
void install(int signal, const struct sigaction& action) {
    EarlierHandling& earlier = state.earlier_handling[signal];
    sigaction(signal, &action, earlier.kept ? nullptr : &earlier.action);
    earlier.kept = true;
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    install(signal, action);
}

// Whoever started the program (nohup, a shell's background job) meant these to be ignored.
bool ignored_at_start(int signal) {
    return !state.earlier_handling[signal].kept && signal_ignored(signal);
}

void install_unless_ignored(int signal, const struct sigaction& action) {
    if (!ignored_at_start(signal)) install(signal, action);
}

// Handlers that end the process block every signal, so that no other handler runs inside
// them and none of their own work is done twice.
struct sigaction ending_action() {
    struct sigaction action {};
    sigfillset(&action.sa_mask);
    return action;
}

}  // namespace

bool signal_ignored(int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

// Neither end blocks: a handler's write never waits for a full pipe, and the drain stops
// when it is empty.
bool open_wake_pipe() {
    int ends[2];
    if (pipe(ends) != 0) return false;
    for (const int end : ends) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    state.wake_read = ends[0];
    state.wake_write = ends[1];
    return true;
}

// Suspend and continue from outside (kill -TSTP, kill -STOP, the shell's fg and bg), a
// changed window size, and the break key, caught from the moment the terminal is raw so that
// a Ctrl-C before the console watches it cannot end the process with the terminal left raw.
// SIGTTOU keeps its handling: a job continued in the background must stop when it tries to
// change the terminal. A suspend that whoever started the program meant to be ignored stays
// ignored.
void watch_terminal_signals() {
    install(SIGINT, on_break_key);
    if (!ignored_at_start(SIGTSTP)) install(SIGTSTP, on_suspend);
    install(SIGCONT, on_continue);
    install(SIGWINCH, on_resize);
}

void drain_wakeups() {
    std::uint8_t bytes[64];
    while (retry_interrupted([&] { return read(state.wake_read, bytes, sizeof bytes); }) > 0) {
    }
}

void hold_keyboard_signals() {
    sigset_t keyboard;
    sigemptyset(&keyboard);
    for (const int signal : keyboard_signals)
        sigaddset(&keyboard, signal);
    sigprocmask(SIG_BLOCK, &keyboard, nullptr);
}

// A press dropped here may have come after the settings went back, and thrown output away.
void release_break_key() {
    if (take_pending_signal(SIGINT)) send_leave_sequence_again();
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
}

void mend_thrown_away_leave() {
    for (const int signal : keyboard_signals) {
        if (!signal_pending(signal)) continue;
        send_leave_sequence_again();
        return;
    }
}

// Raised rather than SIGSTOP, so that the shell reports the job as suspended (status 148).
void stop_with_suspend_signal() {
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace posix

namespace platform {

void take_over_ending_signals(std::uint8_t end_status) {
    posix::state.end_status = end_status;
    struct sigaction at_once = posix::ending_action();
    at_once.sa_handler = posix::end_at_once;
    for (const int signal : posix::ended_at_once_signals)
        posix::install_unless_ignored(signal, at_once);
    struct sigaction handing_on = posix::ending_action();
    handing_on.sa_sigaction = posix::reraise_with_earlier_handling;
    handing_on.sa_flags = SA_SIGINFO;
    for (const int signal : posix::handed_on_signals)
        posix::install_unless_ignored(signal, handing_on);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        posix::install_unless_ignored(signal, handing_on);
#endif
}

void put_back_signal_handling() {
    for (int signal = 1; signal < NSIG; ++signal) {
        posix::EarlierHandling& earlier = posix::state.earlier_handling[signal];
        if (!earlier.kept) continue;
        sigaction(signal, &earlier.action, nullptr);
        earlier.kept = false;
    }
}

void watch_break_key(volatile std::sig_atomic_t* break_pending) {
    posix::state.break_pending = break_pending;
    posix::install(SIGINT, posix::on_break_key);
}

}  // namespace platform
