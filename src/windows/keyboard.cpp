// Keys from the console's input records, waited for on the input handle and the wake event
// together, so that a waiting program costs no processor time.

#include "windows/state.h"

namespace windows {
namespace {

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

bool records_waiting() {
    DWORD count = 0;
    return GetNumberOfConsoleInputEvents(state.input, &count) != 0 && count > 0;
}

// As many of the last record's keys as there is room for; false when there were none.
bool hand_over_keys(terminal::Keyboard& keyboard) {
    bool handed = false;
    platform::KeyPress key{};
    while (terminal::ready_key_room(keyboard) > 0 && next_key(state.key_events, key)) {
        terminal::add_ready_key(keyboard, key);
        handed = true;
    }
    return handed;
}

}  // namespace

// Keys left over from the last record come first, with no wait. Then every record waiting is
// read: keys typed ahead are handed over together, without a present between them.
terminal::Wake wait_for_keys(terminal::Keyboard& keyboard, terminal::Milliseconds timeout_ms) {
    if (hand_over_keys(keyboard)) return terminal::Wake::input;
    HANDLE waited[2] = {state.input, state.wake};
    const DWORD limit = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
    const DWORD woke = WaitForMultipleObjects(2, waited, FALSE, limit);
    if (woke == WAIT_TIMEOUT) return terminal::Wake::timeout;
    if (woke == WAIT_OBJECT_0 + 1) return terminal::Wake::interrupted;
    if (woke != WAIT_OBJECT_0) end_at_once(state.end_status);
    do {
        read_record();
        hand_over_keys(keyboard);
    } while (terminal::ready_key_room(keyboard) > 0 && records_waiting());
    return terminal::Wake::input;
}

}  // namespace windows

namespace platform {

void discard_keys() {
    using windows::state;
    FlushConsoleInputBuffer(state.input);
    windows::clear_key_events(state.key_events);
    terminal::discard_keys(windows::session.keyboard);
    ResetEvent(state.wake);
}

}  // namespace platform
