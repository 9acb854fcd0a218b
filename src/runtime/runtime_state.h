#pragma once

#include <cstdint>

// Where a run-time error was detected: a segment counted from the program's first code
// segment and an offset within it. Both 0 means none.
struct CodeLocation {
    std::uint16_t segment;
    std::uint16_t offset;
};

// The pending I/O error code of the text statements; 0 means none.
extern std::uint16_t io_result;
// The code the program ends with; its low 8 bits become the process exit status.
extern std::uint16_t exit_code;
// Set only by `run_error`.
extern CodeLocation error_location;
