// Ctrl-C, Ctrl-Break and the console's other events, which Windows hands to a control
// handler on a thread of its own: the break key is recorded and wakes the program's thread;
// a window closed, a logoff or a shutdown gives the console back and ends at once. A crash
// gives the console back too, before the system ends the process as it always does.

#include "windows/state.h"

namespace windows {
namespace {

constexpr std::sig_atomic_t pressed = 1;

// The report has been written and the console given back: what ends the wait under it ends
// the process with the report's status.
[[noreturn]] void end_after_report() {
    end_closing_wait();
    TerminateProcess(GetCurrentProcess(), state.closing_status);
    ExitProcess(state.closing_status);
}

// Before the console watches the break key, Ctrl-C ends the program at once, as the
// operating system's own Ctrl-C would, but with the program's status. Once the way out has
// begun it changes nothing.
void take_break_key() {
    if (state.holding_break_key != 0) return;
    if (state.break_pending == nullptr) end_at_once(state.end_status);
    *state.break_pending = pressed;
    session.keyboard.break_key = pressed;
    SetEvent(state.wake);
}

BOOL WINAPI on_console_event(DWORD event) {
    const bool break_key = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    const bool closed =
        event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (!break_key && !closed) return FALSE;
    AcquireSRWLockExclusive(&state.end_lock);
    if (state.closing_wait) end_after_report();
    if (closed) end_at_once(state.end_status);
    take_break_key();
    ReleaseSRWLockExclusive(&state.end_lock);
    return TRUE;
}

// A crash (an access violation, say) that nothing handles: the console's modes go back
// before the process dies, and the exception goes on to whatever handled it before, or to
// the system's own handling.
LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* exception) {
    give_console_back();
    if (state.earlier_exception_filter != nullptr) return state.earlier_exception_filter(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void begin_closing_wait(std::uint8_t status) {
    AcquireSRWLockExclusive(&state.end_lock);
    state.closing_status = status;
    state.closing_wait = true;
    ReleaseSRWLockExclusive(&state.end_lock);
}

void end_closing_wait() {
    SetConsoleMode(state.input, state.found.input_mode | ENABLE_EXTENDED_FLAGS);
}

// TerminateProcess rather than ExitProcess: the program's own thread may be anywhere, and
// nothing of the run-time library's may run after the console has been given back.
void end_at_once(std::uint8_t status) {
    give_console_back();
    write_end_note();
    TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);
}

}  // namespace windows

namespace platform {

// The wake event is made first: the handler may run as soon as it is installed.
void take_over_ending_signals(std::uint8_t end_status) {
    using windows::state;
    state.end_status = end_status;
    if (state.wake == nullptr) state.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(windows::on_console_event, TRUE);
    const LPTOP_LEVEL_EXCEPTION_FILTER earlier =
        SetUnhandledExceptionFilter(windows::on_unhandled_exception);
    if (earlier != windows::on_unhandled_exception) state.earlier_exception_filter = earlier;
}

// Handlers installed before the program's stay where they were, under it. On the way out the
// program's own stays, holding the break key until the process ends with it, so that a key
// pressed now cannot change the status; before that it goes.
void put_back_signal_handling() {
    windows::state.break_pending = nullptr;
    if (windows::state.holding_break_key == 0)
        SetConsoleCtrlHandler(windows::on_console_event, FALSE);
}

void watch_break_key(volatile std::sig_atomic_t* break_pending) {
    windows::state.break_pending = break_pending;
}

}  // namespace platform
