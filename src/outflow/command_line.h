#pragma once

// The command line, read before anything else so that asking for help or the version, or
// mistyping an option, never touches the terminal and works without one.

// Chooses the demonstration's language: --language=CODE (or --language CODE, -l CODE,
// -lCODE), else the environment's OUTFLOW_LANGUAGE, else the default, and returns; the
// demonstration runs. --help or -h prints the usage on standard output, --version or -V the
// version, both ending the process with status 0; any other argument, or a language not
// known, is named on standard error, with status 2.
void read_command_line(int argument_count, const char* const* arguments);
