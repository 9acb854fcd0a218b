#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "outflow/window_note.h"
#include "platform/platform.h"
#include "runtime/runtime_start.h"
#include "support/memory_platform.h"

namespace {

struct SizeCase {
    std::uint16_t columns;
    std::uint16_t rows;
    // Empty: no line.
    std::string line;
};

// What standard error holds after an end that follows the note.
std::string note_after_end(std::uint16_t columns, std::uint16_t rows) {
    memory_platform::reset();
    memory_platform::set_terminal_size(columns, rows);
    runtime_start();
    console_start();
    note_small_window();
    try {
        platform::end_process(0);
    } catch (const memory_platform::ProcessEnded&) {
    }
    return memory_platform::standard_error();
}

// The picture needs 80 columns and its rows down to the repeat prompt's, 24.
TEST(WindowNote, NamesAWindowTooSmallForThePicture) {
    const std::string needs = "; the picture needs 80x25\n";
    const SizeCase cases[] = {
        {60, 20, "outflow: the terminal was 60x20" + needs},
        {79, 25, "outflow: the terminal was 79x25" + needs},
        {80, 23, "outflow: the terminal was 80x23" + needs},
        {1, 1, "outflow: the terminal was 1x1" + needs},
        {80, 24, ""},
        {80, 25, ""},
        {256, 256, ""},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(note_after_end(c.columns, c.rows), c.line) << c.columns << "x" << c.rows;
}

}  // namespace
