// Standard input, output and error as the process was given them (files, pipes, the console
// itself), and the process's end.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "windows/state.h"

namespace windows {
namespace {

// On a console made for the program alone (a double click in Explorer), which closes as soon
// as the program ends, the report would go with it unread: the closing line, from code page
// 852 through the glyphs of the cells.
void write_closing_line() {
    const std::string_view line = session.texts->closing_line;
    wchar_t text[256];
    const std::size_t count = std::min(line.size(), std::size(text));
    for (std::size_t index = 0; index < count; ++index)
        text[index] = state.glyphs[static_cast<std::uint8_t>(line[index])];
    DWORD written = 0;
    WriteConsoleW(state.output, text, static_cast<DWORD>(count), &written, nullptr);
}

// The keys that only change other keys do not count as the key asked for.
bool is_a_key_press(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT || record.Event.KeyEvent.bKeyDown == 0) return false;
    switch (record.Event.KeyEvent.wVirtualKeyCode) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
            return false;
        default:
            return true;
    }
}

// Keys typed before the line was shown do not count, so they are dropped before it shows
// (after, a key pressed on seeing it could be dropped too); Ctrl-C is a key here like any
// other, and Ctrl-Break or a closed window ends the wait as a key does (see
// begin_closing_wait): the status stays the report's.
void wait_for_a_key(std::uint8_t status) {
    begin_closing_wait(status);
    FlushConsoleInputBuffer(state.input);
    SetConsoleMode(state.input,
                   state.found.input_mode &
                       ~DWORD{ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT});
    write_closing_line();
    for (;;) {
        INPUT_RECORD record{};
        DWORD count = 0;
        if (ReadConsoleInputW(state.input, &record, 1, &count) == 0 || is_a_key_press(record))
            break;
    }
    end_closing_wait();
}

// The C library's number for why a write failed, as the POSIX build reports it.
int error_number(DWORD error) {
    switch (error) {
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        default:
            return EIO;
    }
}

}  // namespace

// Where standard output takes no more (a closed pipe, a full disk) the rest is given up.
int write_standard(int stream, const std::uint8_t* bytes, std::size_t count) {
    if (stream != 1) {
        write_fully(GetStdHandle(STD_ERROR_HANDLE), bytes, count);
        return 0;
    }
    state.wrote_standard_output = true;
    if (write_fully(GetStdHandle(STD_OUTPUT_HANDLE), bytes, count)) return 0;
    return error_number(GetLastError());
}

bool write_fully(HANDLE handle, const void* bytes, std::size_t count) {
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    SetLastError(ERROR_SUCCESS);
    while (count > 0) {
        DWORD written = 0;
        const DWORD part = count > 0x10000 ? 0x10000 : static_cast<DWORD>(count);
        if (WriteFile(handle, next, part, &written, nullptr) == 0 || written == 0) return false;
        next += written;
        count -= written;
    }
    return true;
}

}  // namespace windows

namespace platform {

// A failed read is taken for the end of the input, which the program has no way to report.
std::size_t read_standard_input(std::uint8_t* bytes, std::size_t capacity) {
    DWORD count = 0;
    const DWORD most = capacity > 0x10000 ? 0x10000 : static_cast<DWORD>(capacity);
    if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), bytes, most, &count, nullptr) == 0) return 0;
    return count;
}

// The process's own environment.
const char* environment_variable(const char* name) {
    return std::getenv(name);
}

// From a console window of its own, what the program wrote last stays readable until a key
// is pressed; from one that was there before, the program ends at once.
void end_process(std::uint8_t status) {
    using windows::state;
    windows::write_end_note();
    if (state.console_alone && state.wrote_standard_output) windows::wait_for_a_key(status);
    ExitProcess(status);
}

}  // namespace platform
