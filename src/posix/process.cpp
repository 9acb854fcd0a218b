// The process's own standard streams and its end.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"
#include "posix/state.h"
#include "posix/system_calls.h"

namespace posix {
namespace {

// The signals a write raises where its bytes cannot go: a pipe with no reader left, a file at
// the process's size limit.
constexpr int write_failure_signals[] = {SIGPIPE, SIGXFSZ};

sigset_t set_of_write_failure_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : write_failure_signals)
        sigaddset(&signals, signal);
    return signals;
}

// Takes back what a failed write raised while the signals were blocked, so that unblocking
// them delivers nothing; a signal that was blocked already is left for its owner.
void drop_raised(const sigset_t& blocked_before) {
    for (const int signal : write_failure_signals)
        if (sigismember(&blocked_before, signal) == 0) take_pending_signal(signal);
}

}  // namespace

bool signal_pending(int signal) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, signal) == 1;
}

// A blocked signal is pending at most once, and sigwait takes one that is pending at once.
bool take_pending_signal(int signal) {
    if (!signal_pending(signal)) return false;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    int taken = 0;
    sigwait(&one, &taken);
    return true;
}

bool write_fully(int descriptor, const void* bytes, std::size_t count) {
    const auto write_some = [descriptor](const std::uint8_t* next, std::size_t left) {
        return write(descriptor, next, left);
    };
    return write_everything(write_some, static_cast<const std::uint8_t*>(bytes), count);
}

// Inside a handler that blocks every signal, the signals are blocked already, so nothing is
// taken back: the process ends before they could be delivered. The failed write's errno is
// taken before the calls after it can change it; a write that took nothing without saying
// why is an input/output error.
int write_quietly(int descriptor, const void* bytes, std::size_t count) {
    const sigset_t quiet = set_of_write_failure_signals();
    sigset_t blocked_before;
    sigemptyset(&blocked_before);
    sigprocmask(SIG_BLOCK, &quiet, &blocked_before);
    errno = 0;
    const bool written = write_fully(descriptor, bytes, count);
    const int error = written ? 0 : (errno != 0 ? errno : EIO);
    drop_raised(blocked_before);
    sigprocmask(SIG_SETMASK, &blocked_before, nullptr);
    return error;
}

// Standard output carries the run-time error report and the help. Where it takes no more (a
// closed pipe, a full disk) the rest is given up, and the process still ends as it was going
// to rather than by the signal the failed write raises; the caller learns why. The report,
// where finish_screen has given the terminal back before it, may wait on a reader that reads
// nothing: the break key then ends that wait.
int write_standard(int stream, const std::uint8_t* bytes, std::size_t count) {
    if (stream != 1) return write_quietly(STDERR_FILENO, bytes, count);
    const bool after_the_terminal = state.screen_finished && session.terminal_taken == 0;
    if (!after_the_terminal) return write_quietly(STDOUT_FILENO, bytes, count);
    release_break_key();
    const int error = write_quietly(STDOUT_FILENO, bytes, count);
    hold_keyboard_signals();
    return error;
}

}  // namespace posix

namespace platform {

// An error reads as the end of the input: the program has no way to report it.
std::size_t read_standard_input(std::uint8_t* bytes, std::size_t capacity) {
    const ssize_t count =
        posix::retry_interrupted([&] { return read(STDIN_FILENO, bytes, capacity); });
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

// The process's own environment.
const char* environment_variable(const char* name) {
    return std::getenv(name);
}

// Everything was written unbuffered already, and nothing registered to run at exit may run
// after the terminal has been put back.
void end_process(std::uint8_t status) {
    posix::write_end_note();
    if (posix::state.screen_finished) posix::mend_thrown_away_leave();
    _exit(status);
}

}  // namespace platform
