// Keys from the console's input records, waited for on the input handle and the wake event
// together, so that a waiting program costs no processor time.

#include "windows/state.h"

namespace windows {
namespace {

constexpr std::uint8_t break_code = 3;

// The window changed while the program waited for a key: the grid is drawn again into it.
void take_window_change() {
    if (measure_window()) repaint();
}

// One record at a time: a record's keys are all handed out before the next is read. A
// console that is gone ends the program as a closed window does.
void read_record() {
    INPUT_RECORD record{};
    DWORD count = 0;
    if (ReadConsoleInputW(state.input, &record, 1, &count) == 0) end_at_once(state.end_status);
    if (count == 0) return;
    if (record.EventType == KEY_EVENT) {
        take_key_event(state.key_events, record.Event.KeyEvent);
    } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        take_window_change();
    }
}

}  // namespace

// Keys typed ahead are taken without a present between them: the user sees the screen only
// once the program waits for more.
bool records_waiting() {
    DWORD count = 0;
    return GetNumberOfConsoleInputEvents(state.input, &count) != 0 && count > 0;
}

}  // namespace windows

namespace platform {

KeyPress wait_key() {
    using windows::state;
    for (;;) {
        if (state.session.keyboard.break_key != 0) {
            state.session.keyboard.break_key = 0;
            return {windows::break_code, 0};
        }
        KeyPress key{};
        if (windows::next_key(state.key_events, key)) return key;
        if (!windows::records_waiting())
            terminal::show_due_present(state.session, windows::console_display);
        HANDLE waited[2] = {state.input, state.wake};
        const DWORD woke = WaitForMultipleObjects(2, waited, FALSE, INFINITE);
        if (woke == WAIT_OBJECT_0) {
            windows::read_record();
        } else if (woke != WAIT_OBJECT_0 + 1) {
            windows::end_at_once(state.end_status);
        }
    }
}

void discard_keys() {
    using windows::state;
    FlushConsoleInputBuffer(state.input);
    windows::clear_key_events(state.key_events);
    state.session.keyboard.break_key = 0;
    ResetEvent(state.wake);
}

}  // namespace platform
