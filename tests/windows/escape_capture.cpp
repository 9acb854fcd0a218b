// The program with the escape-sequence back end, its bytes going to the file named by the
// first argument instead of the console: the end-to-end tests compare them with what the
// POSIX build sends its terminal for the same keys. Keys come from the console as usual.

#include <cstdlib>

#include "console/console.h"
#include "outflow/demonstration.h"
#include "runtime/runtime_start.h"
#include "windows/state.h"

int main(int argument_count, char** arguments) {
    if (argument_count != 2) return 2;
    _putenv("OUTFLOW_CONSOLE=escapes");
    runtime_start();
    console_start();
    if (windows::state.output_kind != windows::Output::escape_sequences) return 3;
    windows::state.escape_output =
        CreateFileA(arguments[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (windows::state.escape_output == INVALID_HANDLE_VALUE) return 4;
    run_demonstration();
}
