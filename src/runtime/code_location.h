#pragma once

#include <cstdint>

// A place in the program's code: a segment counted from the program's first code segment and
// an offset within it. A run-time error is reported at the place right after the call that
// detected it; both parts 0 means none.
struct CodeLocation {
    std::uint16_t segment;
    std::uint16_t offset;

    friend constexpr bool operator==(const CodeLocation&, const CodeLocation&) = default;
};
