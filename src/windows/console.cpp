// The console: found through CONIN$ and CONOUT$, taken over at the start, given back as it
// was found on every way out.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "windows/state.h"

namespace windows {

constinit State state;

namespace {

// Keys one by one, unechoed, with Ctrl-C and Ctrl-Break to the control handler; window size
// changes as records. No quick-edit mode: a click would otherwise start a selection, which
// stops the program's output until it ends.
constexpr DWORD running_input_mode =
    ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
// The escape sequences are interpreted, and a line feed keeps the column as on a terminal.
constexpr DWORD escape_sequence_modes =
    ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

[[noreturn]] void end_without_console() {
    const std::string_view message = session.texts->no_console;
    write_fully(GetStdHandle(STD_ERROR_HANDLE), message.data(), message.size());
    ExitProcess(platform::no_terminal_status);
}

// Both ends are a console, or there is none at all (a program started detached, or from a
// service): the handles' modes say.
void find_console() {
    state.input = open_console(L"CONIN$");
    state.output = open_console(L"CONOUT$");
    FoundConsole& found = state.found;
    if (state.input == INVALID_HANDLE_VALUE || state.output == INVALID_HANDLE_VALUE ||
        GetConsoleMode(state.input, &found.input_mode) == 0 ||
        GetConsoleMode(state.output, &found.output_mode) == 0 ||
        GetConsoleCursorInfo(state.output, &found.cursor) == 0)
        end_without_console();
    found.output_code_page = GetConsoleOutputCP();
}

// A console of the program's alone was made for it: Explorer started it.
bool console_of_its_own() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

// The renderer's bytes are UTF-8; a console that does not take the modes draws cells.
Output chosen_output() {
    const char* choice = std::getenv("OUTFLOW_CONSOLE");
    if (choice == nullptr || std::strcmp(choice, "escapes") != 0) return Output::cells;
    if (SetConsoleMode(state.output, state.found.output_mode | escape_sequence_modes) == 0)
        return Output::cells;
    SetConsoleOutputCP(CP_UTF8);
    return Output::escape_sequences;
}

// The cursor stays the size the user has it, and shows where typing goes.
void take_console() {
    SetConsoleMode(state.input, running_input_mode);
    state.output_kind = chosen_output();
    if (state.output_kind == Output::cells)
        SetConsoleMode(state.output, state.found.output_mode | ENABLE_PROCESSED_OUTPUT);
    CONSOLE_CURSOR_INFO cursor = state.found.cursor;
    cursor.bVisible = TRUE;
    SetConsoleCursorInfo(state.output, &cursor);
}

volatile LONG given_back = 0;

std::uint16_t clamped(int size, std::size_t most) {
    return static_cast<std::uint16_t>(std::clamp<int>(size, 1, static_cast<int>(most)));
}

}  // namespace

// The visible part of the console's buffer, not the scroll-back above and below it.
bool measure_window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::uint16_t columns = platform::pc_columns;
    std::uint16_t rows = platform::pc_rows;
    SHORT left = 0;
    SHORT top = 0;
    if (GetConsoleScreenBufferInfo(state.output, &info) != 0) {
        columns = clamped(info.srWindow.Right - info.srWindow.Left + 1, platform::max_columns);
        rows = clamped(info.srWindow.Bottom - info.srWindow.Top + 1, platform::max_rows);
        left = info.srWindow.Left;
        top = info.srWindow.Top;
    }
    const bool changed = columns != state.window_columns || rows != state.window_rows ||
                         left != state.window_left || top != state.window_top;
    state.window_columns = columns;
    state.window_rows = rows;
    state.window_left = left;
    state.window_top = top;
    return changed;
}

// The control handler and the program's thread may both come here; one of them gives back.
void give_console_back() {
    if (InterlockedExchange(&given_back, 1) != 0 || session.terminal_taken == 0) return;
    const FoundConsole& found = state.found;
    SetConsoleMode(state.input, found.input_mode | ENABLE_EXTENDED_FLAGS);
    SetConsoleMode(state.output, found.output_mode);
    SetConsoleCursorInfo(state.output, &found.cursor);
    if (GetConsoleOutputCP() != found.output_code_page) SetConsoleOutputCP(found.output_code_page);
    session.terminal_taken = 0;
}

void write_end_note() {
    if (session.end_note_length == 0) return;
    write_fully(GetStdHandle(STD_ERROR_HANDLE), session.end_note, session.end_note_length);
}

// The last screen once: a cursor placed or a colour changed reaches the console only with a
// present.
void finish_last_screen() {
    if (state.screen_finished) return;
    state.screen_finished = true;
    if (state.output_kind == Output::cells) {
        session.present_due = false;
        present_cells();
    } else {
        leave_escape_sequences();
    }
}

}  // namespace windows

namespace platform {

void open_terminal(Screen& screen) {
    using windows::state;
    windows::find_console();
    state.console_alone = windows::console_of_its_own();
    windows::session.screen = &screen;
    windows::fill_glyphs();
    windows::session.terminal_taken = 1;
    windows::take_console();
    windows::measure_window();
    screen.columns = state.window_columns;
    screen.rows = state.window_rows;
    // Backspace comes as a key record, never as a byte, so the key buffer's erase character
    // does not matter; it is never fed.
    terminal::start_session(windows::session, terminal::platform_device, state.window_columns,
                            state.window_rows, 127, nullptr);
    if (state.output_kind == windows::Output::escape_sequences) windows::start_escape_sequences();
}

// From here on the break key no longer changes how the program ends: the control handler
// takes it and does nothing. A handler already under way ends first, ending the process or
// not, before the way out goes on.
void finish_screen() {
    AcquireSRWLockExclusive(&windows::state.end_lock);
    windows::state.holding_break_key = 1;
    ReleaseSRWLockExclusive(&windows::state.end_lock);
    if (windows::session.terminal_taken != 0) windows::finish_last_screen();
}

void leave_terminal() {
    if (windows::session.terminal_taken == 0) return;
    windows::finish_last_screen();
    windows::give_console_back();
}

}  // namespace platform
