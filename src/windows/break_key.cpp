// Ctrl-C, Ctrl-Break and the console's other events, which Windows hands to a control
// handler on a thread of its own: the break key is recorded and wakes the program's thread;
// a window closed, a logoff or a shutdown gives the console back and ends at once.

#include "windows/state.h"

namespace windows {
namespace {

constexpr std::sig_atomic_t pressed = 1;

// Before the console watches the break key, Ctrl-C ends the program at once, as the
// operating system's own Ctrl-C would, but with the program's status.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (state.holding_break_key != 0) return TRUE;
            if (state.break_pending == nullptr) end_at_once(state.end_status);
            *state.break_pending = pressed;
            session.keyboard.break_key = pressed;
            SetEvent(state.wake);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            end_at_once(state.end_status);
        default:
            return FALSE;
    }
}

}  // namespace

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
