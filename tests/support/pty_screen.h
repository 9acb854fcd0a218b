#pragma once

// The screen side of the harness: what a terminal shows for the bytes a program sends, as
// libvterm, an independent terminal emulator, has it. It knows no process: bytes go in, the
// terminal's answers to the program's queries come out, and the screen can be read cell by
// cell.

#include <memory>
#include <string>
#include <string_view>

#include "support/screen_fixture.h"

namespace harness {

// PC text palette colour number from a terminal colour index 0-15: the two orders differ in
// bits 0 and 2 (terminal 1 is red, PC 1 is blue), and bit 3 (bright) is the same.
int pc_colour_from_terminal_index(int index);

struct CellInfo {
    char32_t ch = U' ';       // a never-written or erased cell reads as a blank
    int fg = default_colour;  // PC colour, default_colour or foreign_colour
    int bg = default_colour;
    bool blink = false;
    bool fg_default = true;
    bool bg_default = true;
};

class PtyScreen {
  public:
    PtyScreen(int columns, int rows);
    ~PtyScreen();
    PtyScreen(const PtyScreen&) = delete;
    PtyScreen& operator=(const PtyScreen&) = delete;

    // Shows the bytes and returns what the terminal answers (a cursor position report, say),
    // to go back to the program as a terminal would send it.
    std::string feed(std::string_view bytes);
    void resize(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // UTF-8 text of a whole row (1-based), blanks included.
    std::string row_text(int row) const;
    // UTF-8 text of `length` cells from (column,row).
    std::string text_at(int column, int row, int length) const;
    // Throws std::out_of_range outside the screen.
    CellInfo cell(int column, int row) const;
    ScreenPosition cursor() const;
    bool cursor_visible() const { return cursor_visible_; }
    int beeps() const { return beeps_; }
    ScreenImage snapshot() const;
    // The whole screen as readable text, for failure messages.
    std::string screen_dump() const;

  private:
    struct Terminal;  // libvterm's objects

    int columns_;
    int rows_;
    std::unique_ptr<Terminal> terminal_;
    bool cursor_visible_ = true;
    int beeps_ = 0;
    std::string replies_;

    friend struct TerminalCallbacks;
};

}  // namespace harness
