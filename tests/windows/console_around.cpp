// Runs a program on the same console and says what of the console it left otherwise than it
// found it: the input and output modes, the cursor's size and visibility, the code pages.
//   console_around REPORT PROGRAM [ARGUMENT...]
// REPORT gets one line per difference (nothing when all is as found); the exit status is the
// program's. The break key reaches both: this one lets it pass, so that the program alone
// acts on it.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct ConsoleSettings {
    DWORD input_mode;
    DWORD output_mode;
    CONSOLE_CURSOR_INFO cursor;
    UINT input_code_page;
    UINT output_code_page;
};

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

ConsoleSettings read_settings(HANDLE input, HANDLE output) {
    ConsoleSettings settings{};
    GetConsoleMode(input, &settings.input_mode);
    GetConsoleMode(output, &settings.output_mode);
    GetConsoleCursorInfo(output, &settings.cursor);
    settings.input_code_page = GetConsoleCP();
    settings.output_code_page = GetConsoleOutputCP();
    return settings;
}

void compare(std::FILE* report, const char* name, unsigned long before, unsigned long after) {
    if (before != after)
        std::fprintf(report, "%s: 0x%lx before, 0x%lx after\n", name, before, after);
}

BOOL WINAPI let_pass(DWORD) {
    return TRUE;
}

// The arguments from the third on, quoted as the C run-time reads them back.
std::wstring command_line(int count, wchar_t** arguments) {
    std::wstring line;
    for (int index = 2; index < count; ++index) {
        if (!line.empty()) line += L' ';
        line += L'"';
        line += arguments[index];
        line += L'"';
    }
    return line;
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
    if (count < 3) return 2;
    HANDLE input = open_console(L"CONIN$");
    HANDLE output = open_console(L"CONOUT$");
    SetConsoleCtrlHandler(let_pass, TRUE);
    const ConsoleSettings before = read_settings(input, output);
    std::wstring line = command_line(count, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(arguments[2], line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process) == 0)
        return 3;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    const ConsoleSettings after = read_settings(input, output);
    std::FILE* report = _wfopen(arguments[1], L"w");
    if (report == nullptr) return 4;
    compare(report, "input mode", before.input_mode, after.input_mode);
    compare(report, "output mode", before.output_mode, after.output_mode);
    compare(report, "cursor size", before.cursor.dwSize, after.cursor.dwSize);
    compare(report, "cursor visible", before.cursor.bVisible, after.cursor.bVisible);
    compare(report, "input code page", before.input_code_page, after.input_code_page);
    compare(report, "output code page", before.output_code_page, after.output_code_page);
    std::fclose(report);
    return static_cast<int>(status);
}
