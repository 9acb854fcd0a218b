#pragma once

// A row of the console's grid as console cells: the glyph in UTF-16, the attribute as the
// console's own. Pure, apart from the types of the console's API.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace windows {

// The grid's attribute is the console's: foreground blue 1, green 2, red 4, bright 8, the
// background the same four bits higher. Blink is not a console attribute, and the console
// would read the grid's blink bit as a bright background.
inline WORD console_attribute(std::uint8_t attribute) {
    return static_cast<WORD>(attribute & 0x7F);
}

void fill_cell_row(const platform::Cell* cells, std::size_t count, const wchar_t glyphs[256],
                   CHAR_INFO* out);

}  // namespace windows
