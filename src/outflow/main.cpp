#include "console/console.h"
#include "outflow/command_line.h"
#include "outflow/demonstration.h"
#include "outflow/languages.h"
#include "outflow/window_note.h"
#include "runtime/runtime_start.h"

// The default language holds from the first line on, so that a mistake on the command line is
// already reported in it.
int main(int argument_count, char** arguments) {
    choose_language(default_language);
    read_command_line(argument_count, arguments);
    runtime_start();
    console_start();
    note_small_window();
    run_demonstration();
}
