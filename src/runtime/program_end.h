#pragma once

#include <cstdint>

#include "runtime/code_location.h"

// Returns when `io_result` is 0; otherwise ends the program with run-time error `io_result`,
// reported at `location`, the place right after the check.
void io_check(CodeLocation location);

// Ends the program with a run-time error and its one-line report.
[[noreturn]] void run_error(std::uint16_t code, CodeLocation location);

// Ends the program normally, without a report.
[[noreturn]] void program_end(std::uint16_t code);
