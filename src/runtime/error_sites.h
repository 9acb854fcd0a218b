#pragma once

#include <cstdint>

// The places in the demonstration's code where a run-time error can be detected. Each value
// is the fixed offset, within the demonstration's segment 0, of the point right after the
// call that detects it; the report prints it as "0000:OOOO". This is the one table of them.
enum class ErrorSite : std::uint16_t {
    // The checks after output statements: no output statement of this program can fail,
    // but every check still has a place of its own to report.
    output_check = 0x0010,
    height_read_check = 0x00C3,
    height_multiply = 0x00D7,
    height_square_root = 0x00E1,
    answer_read_check = 0x0164,
};
