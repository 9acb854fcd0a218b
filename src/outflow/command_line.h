#pragma once

// The command line, read before anything else so that asking for help or the version, or
// mistyping an option, never touches the terminal and works without one.

// With no arguments it returns and the demonstration runs. Otherwise it ends the process:
// --help or -h prints the usage on standard output, --version or -V the version, both with
// status 0; any other first argument is named on standard error, with status 2.
void end_if_given_arguments(int argument_count, const char* const* arguments);
