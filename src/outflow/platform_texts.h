#pragma once

// The lines the platform writes on its own, in the program's words; handed down before the
// terminal is opened.

#include "platform/platform.h"

// The closing line is the chosen language's (see choose_language).
inline constexpr platform::Texts platform_texts{
    .no_terminal = "outflow: no terminal: this program needs an interactive terminal\n",
    .dumb_terminal =
        "outflow: the terminal (TERM=dumb) cannot place the cursor, which this program needs\n",
    .background =
        "outflow: the terminal belongs to another job: run this program in the foreground\n",
    .no_console = "outflow: no console: this program needs an interactive console window\n",
    .closing_line = {},
};
