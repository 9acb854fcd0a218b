#include "console/console.h"
#include "outflow/command_line.h"
#include "outflow/demonstration.h"
#include "outflow/platform_texts.h"
#include "outflow/window_note.h"
#include "runtime/runtime_start.h"

int main(int argument_count, char** arguments) {
    platform::set_texts(platform_texts);
    end_if_given_arguments(argument_count, arguments);
    runtime_start();
    console_start();
    note_small_window();
    run_demonstration();
}
