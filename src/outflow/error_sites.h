#pragma once

#include "runtime/code_location.h"

// The places in the demonstration's code where a run-time error can be detected: each is the
// fixed offset, within the demonstration's segment 0, of the point right after the call that
// detects it, which the report prints as "0000:OOOO". This is the one table of them.
namespace error_sites {

// The checks after output statements: no output statement of this program can fail, but
// every check still has a place of its own to report.
inline constexpr CodeLocation output_check{0, 0x0010};
inline constexpr CodeLocation height_read_check{0, 0x00C3};
inline constexpr CodeLocation height_multiply{0, 0x00D7};
inline constexpr CodeLocation height_square_root{0, 0x00E1};
inline constexpr CodeLocation answer_read_check{0, 0x0164};

}  // namespace error_sites
