#include "outflow/window_note.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "outflow/languages.h"
#include "outflow/texts.h"
#include "platform/platform.h"

namespace {

// The line is put together by hand: a formatted print would bring the C library's whole
// formatter, floating point included, into the page's program for this one line.
struct Line {
    char bytes[platform::end_note_capacity];
    std::size_t length = 0;

    void add(std::string_view text) {
        for (const char byte : text) {
            if (length < sizeof bytes) bytes[length++] = byte;
        }
    }

    void add(unsigned value) {
        unsigned scale = 1;
        while (value / scale >= 10)
            scale *= 10;
        for (; scale > 0; scale /= 10)
            add(std::string_view{&"0123456789"[value / scale % 10], 1});
    }
};

}  // namespace

void note_small_window() {
    const unsigned columns = console.window_right - console.window_left + 1u;
    const unsigned rows = console.window_bottom - console.window_top + 1u;
    // The repeat prompt stands on the picture's lowest row, so one row less than the screen
    // still shows all of it.
    const unsigned least_rows = script().repeat_prompt_place.row;
    if (columns >= texts::screen_columns && rows >= least_rows) return;
    Line line;
    line.add("outflow: the terminal was ");
    line.add(columns);
    line.add("x");
    line.add(rows);
    line.add("; the picture needs ");
    line.add(unsigned{texts::screen_columns});
    line.add("x");
    line.add(unsigned{texts::screen_rows});
    line.add("\n");
    platform::set_end_note(reinterpret_cast<const std::uint8_t*>(line.bytes), line.length);
}
