#include "outflow/window_note.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "console/console.h"
#include "outflow/texts.h"
#include "platform/platform.h"

namespace {

// The repeat prompt stands on the picture's lowest row, so one row less than the screen
// still shows all of it.
constexpr unsigned least_rows = texts::repeat_prompt_place.row;

}  // namespace

void note_small_window() {
    const unsigned columns = console.window_right - console.window_left + 1u;
    const unsigned rows = console.window_bottom - console.window_top + 1u;
    if (columns >= texts::screen_columns && rows >= least_rows) return;
    char line[platform::end_note_capacity];
    const int length = std::snprintf(
        line, sizeof line, "outflow: the terminal was %ux%u; the picture needs %ux%u\n", columns,
        rows, unsigned{texts::screen_columns}, unsigned{texts::screen_rows});
    if (length <= 0) return;
    platform::set_end_note(reinterpret_cast<const std::uint8_t*>(line),
                           std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line));
}
