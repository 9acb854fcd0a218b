#pragma once

#include <cstdint>

#include "runtime/code_location.h"

// The pending I/O error code of the text statements; 0 means none.
extern std::uint16_t io_result;
// The code the program ends with; its low 8 bits become the process exit status.
extern std::uint16_t exit_code;
// Where the run-time error was raised; 0000:0000 (no error) from start-up until one is.
extern CodeLocation error_location;
