#pragma once

// The part of a changed row that a present has to look at: from its first cell that the
// device does not show as the grid has it to its last. Pure, for any kind of cell a platform
// keeps of what it has shown.

#include "platform/platform.h"

namespace terminal {

// The columns of `marked` from the first where `same(shown[column], wanted[column])` fails
// to just after the last; empty (first == end) where every one is the same.
template <typename Shown, typename Wanted, typename Same>
platform::ColumnSpan differing_cells(const Shown* shown, const Wanted* wanted,
                                     platform::ColumnSpan marked, Same same) {
    std::uint16_t first = marked.first;
    while (first < marked.end && same(shown[first], wanted[first]))
        ++first;
    std::uint16_t end = marked.end;
    while (end > first && same(shown[end - 1], wanted[end - 1]))
        --end;
    return {first, end};
}

// The part of a row's mark that lies in the first `columns` columns.
constexpr platform::ColumnSpan within(platform::ColumnSpan marked, std::uint16_t columns) {
    return {marked.first < columns ? marked.first : columns,
            marked.end < columns ? marked.end : columns};
}

}  // namespace terminal
