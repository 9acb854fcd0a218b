// The renderer's bytes, checked two ways: exact sequences where the form is the point (the
// palette, the shortest motion), and otherwise by feeding them to libvterm, an independent
// terminal, and comparing the screen it then shows with the grid.

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/captured_output.h"
#include "support/output_hygiene.h"
#include "support/table_case.h"
#include "terminal/code_page.h"
#include "terminal/renderer.h"

using namespace terminal;

namespace {

using platform::Cell;
using platform::Screen;

constexpr std::uint8_t grey_on_black = 0x07;

// ---- libvterm as the terminal ------------------------------------------------------------

class VirtualTerminal {
  public:
    VirtualTerminal(int columns, int rows) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~VirtualTerminal() { vterm_free(vt_); }
    VirtualTerminal(const VirtualTerminal&) = delete;
    VirtualTerminal& operator=(const VirtualTerminal&) = delete;

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    VTermScreenCell cell(int column, int row) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        return cell;
    }

    VTermPos cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
        return position;
    }

    VTermValue pen(VTermAttr attribute) const {
        VTermValue value{};
        vterm_state_get_penattr(vterm_obtain_state(vt_), attribute, &value);
        return value;
    }

  private:
    VTerm* vt_;
    VTermScreen* screen_;
};

// A terminal numbers its eight colours red first, the PC blue first: bits 0 and 2 swap.
int terminal_index(unsigned pc_colour) {
    return static_cast<int>((pc_colour & 0x0A) | ((pc_colour & 1) << 2) | ((pc_colour & 4) >> 2));
}

// What libvterm shows for one cell, against the grid's cell; empty when they agree. A blank
// shows only its background; libvterm reports an erased cell as character 0.
std::string cell_mismatch(const VTermScreenCell& shown, const Cell& wanted) {
    const bool blank_wanted = wanted.byte == ' ';
    const std::uint32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
    std::string problems;
    if (glyph != code_page_852_glyph(wanted.byte)) problems += " glyph";
    if (!VTERM_COLOR_IS_INDEXED(&shown.bg) ||
        shown.bg.indexed.idx != terminal_index((wanted.attribute >> 4) & 7))
        problems += " background";
    if (!blank_wanted) {
        if (!VTERM_COLOR_IS_INDEXED(&shown.fg) ||
            shown.fg.indexed.idx != terminal_index(wanted.attribute & 0x0F))
            problems += " foreground";
        if (shown.attrs.blink != ((wanted.attribute & 0x80) != 0)) problems += " blink";
    }
    return problems;
}

bool shows_colour(const VTermColor& shown, unsigned pc_colour) {
    return VTERM_COLOR_IS_INDEXED(&shown) && shown.indexed.idx == terminal_index(pc_colour);
}

// The colours of a cell or of the pen as recorded: without colours the terminal keeps its own
// whatever the record says.
bool shows_foreground(const VTermColor& shown, std::uint8_t attribute, bool colourless) {
    return colourless ? VTERM_COLOR_IS_DEFAULT_FG(&shown) : shows_colour(shown, attribute & 0x0F);
}

bool shows_background(const VTermColor& shown, std::uint8_t attribute, bool colourless) {
    return colourless ? VTERM_COLOR_IS_DEFAULT_BG(&shown)
                      : shows_colour(shown, (attribute >> 4) & 7);
}

// What libvterm shows against what the renderer has recorded for a cell: everything, the
// foreground and blink of blanks included, since the cursor shows them.
std::string record_mismatch(const VTermScreenCell& shown, const terminal::ViewCell& recorded,
                            bool colourless) {
    const std::uint32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
    std::string problems;
    if (glyph != code_page_852_glyph(recorded.byte)) problems += " glyph";
    if (!shows_foreground(shown.fg, recorded.attribute, colourless)) problems += " foreground";
    if (!shows_background(shown.bg, recorded.attribute, colourless)) problems += " background";
    if (shown.attrs.blink != ((recorded.attribute & 0x80) != 0)) problems += " blink";
    return problems;
}

// ---- Output hygiene --------------------------------------------------------------------

// Only printable UTF-8 (no C1), CR, LF, BS, BEL, and ESC starting a control sequence with
// numeric parameters (or ?25 for the cursor) and a final byte the renderer may use.
std::string hygiene_problem(const std::string& bytes) {
    const std::string finals = "ABCDGHJSdmh";
    for (std::size_t index = 0; index < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (byte == 27) {
            if (index + 1 >= bytes.size() || bytes[index + 1] != '[')
                return "ESC without [ at " + std::to_string(index);
            std::size_t end = index + 2;
            while (end < bytes.size() &&
                   (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
                ++end;
            if (end >= bytes.size() || finals.find(bytes[end]) == std::string::npos)
                return "unexpected control sequence at " + std::to_string(index);
            index = end + 1;
        } else if (byte < 32 || byte == 127) {
            if (byte != 7 && byte != 8 && byte != 10 && byte != 13)
                return "control byte " + std::to_string(byte);
            ++index;
        } else if (byte < 128) {
            ++index;
        } else {
            const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC2 ? 1 : -1;
            if (extra < 0 || index + extra >= bytes.size() || byte > 0xF4)
                return "bad UTF-8 lead at " + std::to_string(index);
            std::uint32_t code = byte & (0x3F >> extra);
            for (int next = 1; next <= extra; ++next) {
                const auto follow = static_cast<unsigned char>(bytes[index + next]);
                if ((follow & 0xC0) != 0x80) return "bad UTF-8 at " + std::to_string(index);
                code = (code << 6) | (follow & 0x3F);
            }
            if (code >= 0x80 && code < 0xA0) return "C1 code point";
            index += static_cast<std::size_t>(extra) + 1;
        }
    }
    return "";
}

// ---- The fixture -------------------------------------------------------------------------

class TerminalOutput : public ::testing::Test {
  protected:
    TerminalOutput()
        : screen_(std::make_unique<Screen>()),
          view_(std::make_unique<terminal::TerminalView>()),
          output_(std::make_unique<CapturedOutput>()) {
        terminal::fill_utf8_glyphs(glyphs_);
        set_size(80, 25);
    }

    // A grid of blanks in grey on black, the cursor home, and a terminal that shows nothing
    // known yet.
    void set_size(std::uint16_t columns, std::uint16_t rows) {
        screen_->columns = columns;
        screen_->rows = rows;
        screen_->cursor_column = 0;
        screen_->cursor_row = 0;
        platform::clear_marks(*screen_);
        fill_grid({' ', grey_on_black});
        screen_->cleared_attribute = grey_on_black;
        terminal::forget_view(*view_, columns, rows);
    }

    // A cell to write, marked as the console marks it.
    Cell& cell(std::uint16_t column, std::uint16_t row) {
        platform::mark_changed(*screen_, row, column, column + 1);
        return screen_->cells[row * screen_->columns + column];
    }

    const Cell& grid_cell(std::uint16_t column, std::uint16_t row) const {
        return screen_->cells[row * screen_->columns + column];
    }

    void fill_grid(Cell filler) {
        for (std::size_t index = 0; index < std::size_t{screen_->columns} * screen_->rows; ++index)
            screen_->cells[index] = filler;
        mark_every_row();
    }

    void mark_every_row() {
        for (std::uint16_t row = 0; row < screen_->rows; ++row)
            platform::mark_changed(*screen_, row, 0, screen_->columns);
    }

    // The console's clear: blanks in the attribute everywhere, reported as a clear.
    void clear_grid(std::uint8_t attribute) {
        for (std::size_t index = 0; index < std::size_t{screen_->columns} * screen_->rows; ++index)
            screen_->cells[index] = {' ', attribute};
        platform::mark_cleared(*screen_, attribute);
        place_cursor(0, 0);
    }

    void put_text(std::uint16_t column, std::uint16_t row, const char* text,
                  std::uint8_t attribute) {
        for (; *text != '\0'; ++text, ++column)
            cell(column, row) = {static_cast<std::uint8_t>(*text), attribute};
    }

    void place_cursor(std::uint16_t column, std::uint16_t row) {
        screen_->cursor_column = column;
        screen_->cursor_row = row;
    }

    // The console's own scroll: every row up one, the bottom row blank in the attribute.
    void scroll_grid(std::uint8_t attribute) {
        const std::size_t columns = screen_->columns;
        std::memmove(screen_->cells, screen_->cells + columns,
                     (screen_->rows - 1) * columns * sizeof(Cell));
        for (std::size_t column = 0; column < columns; ++column)
            screen_->cells[(screen_->rows - 1) * columns + column] = {' ', attribute};
        ++screen_->pending_scrolls;
        mark_every_row();
    }

    // One present: the bytes it sends, also fed to the terminal when there is one, whose
    // screen must then be what the renderer has recorded.
    std::string render(std::size_t capacity = sizeof(CapturedOutput::buffer)) {
        output_->start(capacity);
        terminal::render_screen(*view_, *screen_, glyphs_, output_->output);
        terminal::send_buffered(output_->output);
        platform::clear_marks(*screen_);
        if (terminal_ != nullptr) {
            terminal_->feed(output_->sent);
            expect_record_matches_terminal();
        }
        return output_->sent;
    }

    // Every cell, the cursor and the pen that the renderer counts as known are what the
    // terminal shows: a stale record makes later presents send too much, or too little.
    void expect_record_matches_terminal() {
        const terminal::TerminalView& view = *view_;
        int mismatches = 0;
        for (int row = 0; row < view.rows; ++row) {
            for (int column = 0; column < view.columns; ++column) {
                const terminal::ViewCell& recorded = view.cells[terminal::view_index(
                    view, static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row))];
                if (!recorded.known) continue;
                const std::string problem =
                    record_mismatch(terminal_->cell(column, row), recorded, view.colourless);
                if (!problem.empty() && ++mismatches <= 5)
                    ADD_FAILURE() << "record of cell (" << column << "," << row << "):" << problem;
            }
        }
        EXPECT_EQ(mismatches, 0) << "cells recorded otherwise than the terminal shows them";
        if (view.cursor_known) {
            const VTermPos cursor = terminal_->cursor();
            EXPECT_EQ(cursor.col, view.cursor_column) << "recorded cursor column";
            EXPECT_EQ(cursor.row, view.cursor_row) << "recorded cursor row";
        }
        if (view.pen_known) {
            EXPECT_TRUE(shows_foreground(terminal_->pen(VTERM_ATTR_FOREGROUND).color, view.pen,
                                         view.colourless))
                << "recorded pen foreground";
            EXPECT_TRUE(shows_background(terminal_->pen(VTERM_ATTR_BACKGROUND).color, view.pen,
                                         view.colourless))
                << "recorded pen background";
            EXPECT_EQ(terminal_->pen(VTERM_ATTR_BLINK).boolean != 0, (view.pen & 0x80) != 0)
                << "recorded pen blink";
        }
    }

    void attach_terminal(int columns, int rows) {
        terminal_ = std::make_unique<VirtualTerminal>(columns, rows);
    }

    // Every cell that fits the terminal, and the cursor, as the grid says.
    void expect_terminal_shows_grid(int columns, int rows) {
        ASSERT_NE(terminal_, nullptr);
        int mismatches = 0;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const auto& wanted =
                    grid_cell(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row));
                const std::string problem = cell_mismatch(terminal_->cell(column, row), wanted);
                if (!problem.empty() && ++mismatches <= 5)
                    ADD_FAILURE() << "cell (" << column << "," << row << "):" << problem;
            }
        }
        EXPECT_EQ(mismatches, 0);
        const VTermPos cursor = terminal_->cursor();
        EXPECT_EQ(cursor.col, std::min<int>(screen_->cursor_column, columns - 1));
        EXPECT_EQ(cursor.row, std::min<int>(screen_->cursor_row, rows - 1));
    }

    void expect_terminal_shows_grid() {
        expect_terminal_shows_grid(screen_->columns, screen_->rows);
    }

    // One render from a terminal that shows nothing known makes every cell, the cursor and
    // the pen known, so that a test starts from a settled screen.
    void settle() { render(); }

    std::unique_ptr<Screen> screen_;
    std::unique_ptr<terminal::TerminalView> view_;
    std::unique_ptr<CapturedOutput> output_;
    std::unique_ptr<VirtualTerminal> terminal_;
    terminal::GlyphTable glyphs_{};
};

std::string escaped(const std::string& bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        if (byte == 27) {
            text += "\\e";
        } else if (byte < 32) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            text += code;
        } else {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

// ---- The pen -----------------------------------------------------------------------------

struct PenCase {
    std::uint8_t attribute;
    const char* expected;  // the bytes for one changed cell 'A' at the cursor, then the
                           // cursor back onto it
};

void PrintTo(const PenCase& c, std::ostream* out) {
    table_case::print(out, table_case::hex(c.attribute), c.expected);
}

class PenChange : public TerminalOutput, public ::testing::WithParamInterface<PenCase> {};

// From grey on black, only the part that changes is sent, through the PC palette.
TEST_P(PenChange, SendsOnlyWhatDiffersThroughThePalette) {
    settle();
    cell(0, 0) = {'A', GetParam().attribute};
    EXPECT_EQ(escaped(render()), escaped(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Palette, PenChange,
    ::testing::Values(PenCase{0x07, "A\r"}, PenCase{0x09, "\x1b[94mA\r"},
                      PenCase{0x04, "\x1b[31mA\r"}, PenCase{0x0E, "\x1b[93mA\r"},
                      PenCase{0x01, "\x1b[34mA\r"}, PenCase{0x02, "\x1b[32mA\r"},
                      PenCase{0x06, "\x1b[33mA\r"}, PenCase{0x08, "\x1b[90mA\r"},
                      PenCase{0x0C, "\x1b[91mA\r"}, PenCase{0x17, "\x1b[44mA\r"},
                      PenCase{0x47, "\x1b[41mA\r"}, PenCase{0x87, "\x1b[5mA\r"},
                      PenCase{0x19, "\x1b[94;44mA\r"}, PenCase{0xF0, "\x1b[30;47;5mA\r"}));

// The first pen, the erase's, from a reset; later ones only change what differs.
TEST_F(TerminalOutput, FirstPenIsSetInFullFromAReset) {
    set_size(2, 1);
    put_text(0, 0, "AB", 0x1E);
    EXPECT_EQ(escaped(render()), escaped("\x1b[0;37;40m\x1b[H\x1b[J\x1b[93;44mAB\x1b[H"));
}

TEST_F(TerminalOutput, PenIsSentOnlyWhereTheAttributeChanges) {
    settle();
    put_text(10, 3, "aaa", 0x02);
    put_text(13, 3, "bb", 0x04);
    put_text(15, 3, "c", 0x04);
    place_cursor(16, 3);
    const std::string sent = render();
    EXPECT_EQ(escaped(sent), escaped("\x1b[4;11H\x1b[32maaa\x1b[31mbbc"));
}

TEST_F(TerminalOutput, BlinkGoesOffAlone) {
    settle();
    cell(0, 0) = {'A', 0x8E};
    render();
    cell(1, 0) = {'B', 0x0E};
    place_cursor(2, 0);
    // Printing the 'A' again is the shortest way right, and its pen is still the one in use.
    EXPECT_EQ(escaped(render()), escaped("A\x1b[25mB"));
}

// ---- Cursor motion -----------------------------------------------------------------------

struct MotionCase {
    const char* name;
    std::uint16_t from_column, from_row;
    std::uint16_t to_column, to_row;
    const char* expected_motion;
};

void PrintTo(const MotionCase& c, std::ostream* out) {
    table_case::print(out, c.name, c.from_column, c.from_row, c.to_column, c.to_row,
                      c.expected_motion);
}

class CursorMotion : public TerminalOutput, public ::testing::WithParamInterface<MotionCase> {};

// The terminal's cursor stands at "from"; one cell changes at "to" and the grid's cursor ends
// just after it, so all that is sent is the motion and the glyph.
TEST_P(CursorMotion, IsTheShortest) {
    const MotionCase& motion = GetParam();
    attach_terminal(80, 25);
    settle();
    place_cursor(motion.from_column, motion.from_row);
    render();
    cell(motion.to_column, motion.to_row) = {'X', grey_on_black};
    place_cursor(motion.to_column + 1, motion.to_row);
    EXPECT_EQ(escaped(render()), escaped(std::string(motion.expected_motion) + "X"));
    expect_terminal_shows_grid();
}

INSTANTIATE_TEST_SUITE_P(Motions, CursorMotion,
                         ::testing::Values(MotionCase{"none", 5, 3, 5, 3, ""},
                                           MotionCase{"line_feed", 0, 3, 0, 4, "\n"},
                                           MotionCase{"carriage_return", 30, 3, 0, 3, "\r"},
                                           MotionCase{"next_line_start", 30, 3, 0, 4, "\n\r"},
                                           MotionCase{"reprint_two_blanks", 10, 3, 12, 3, "  "},
                                           MotionCase{"forward", 10, 3, 40, 3, "\x1b[30C"},
                                           MotionCase{"backspaces", 40, 3, 38, 3, "\b\b"},
                                           MotionCase{"back", 40, 3, 20, 3, "\x1b[20D"},
                                           MotionCase{"up", 40, 10, 40, 2, "\x1b[8A"},
                                           MotionCase{"down", 40, 2, 40, 20, "\x1b[18B"},
                                           MotionCase{"absolute", 0, 0, 70, 20, "\x1b[21;71H"},
                                           MotionCase{"row_start", 50, 20, 0, 9, "\x1b[10H"},
                                           MotionCase{"home", 50, 20, 0, 0, "\x1b[H"}),
                         [](const ::testing::TestParamInfo<MotionCase>& info) {
                             return info.param.name;
                         });

// Blanks printed again only to move right take the pen's foreground on the terminal. The
// figure's row with a gap, then a label in the gap with the cursor after it on a blank of
// the figure's colour: that blank already shows as the grid has it and is not sent again.
TEST_F(TerminalOutput, BlanksPrintedAgainToMoveRightTakeThePen) {
    attach_terminal(80, 25);
    settle();
    put_text(10, 3, "X   X", 0x09);
    EXPECT_EQ(escaped(render()), escaped("\x1b[4;11H\x1b[94mX   X\x1b[H"));
    cell(12, 3) = {'H', 0x02};
    place_cursor(13, 3);
    EXPECT_EQ(escaped(render()), escaped("\x1b[4;13H\x1b[32mH"));
    expect_terminal_shows_grid();
}

// A forgotten terminal, as at the start, is erased from the home position down (shorter
// than erasing it all and homing after) in the background of the last clear, and then what
// differs is drawn from there.
TEST_F(TerminalOutput, UnknownCursorIsPlacedAbsolutely) {
    settle();
    terminal::forget_view(*view_, 80, 25);
    EXPECT_EQ(escaped(render()), escaped("\x1b[0;37;40m\x1b[H\x1b[J"));
    fill_grid({'#', grey_on_black});
    terminal::forget_view(*view_, 80, 25);
    const std::string full = render();
    EXPECT_EQ(escaped(full.substr(0, 17)), escaped("\x1b[0;37;40m\x1b[H\x1b[J#")) << escaped(full);
}

TEST_F(TerminalOutput, NothingIsSentWhenNothingChanged) {
    put_text(3, 4, "text", 0x2E);
    place_cursor(9, 9);
    render();
    EXPECT_EQ(render(), "");
    // A blank differs from another blank only in what it does not show.
    cell(20, 20).attribute = 0x0C;
    EXPECT_EQ(render(), "");
}

TEST_F(TerminalOutput, BlankUnderTheCursorIsSentInItsOwnColours) {
    attach_terminal(80, 25);
    settle();
    // A prompt in yellow, the cursor after it on a blank the clear left in grey: the cursor
    // shows that blank's foreground, so it is sent again in yellow and the cursor put back.
    put_text(0, 4, "H=", 0x0E);
    cell(2, 4).attribute = 0x0E;
    place_cursor(2, 4);
    render();
    expect_terminal_shows_grid();
    EXPECT_EQ(terminal_->cell(2, 4).fg.indexed.idx, 11) << "yellow";
    // Blanks away from the cursor are still not sent for their foreground alone.
    cell(40, 10).attribute = 0x0C;
    EXPECT_EQ(render(), "");
}

TEST_F(TerminalOutput, CursorAloneMoves) {
    settle();
    place_cursor(79, 24);
    EXPECT_EQ(escaped(render()), escaped("\x1b[25;80H"));
}

// ---- The whole screen --------------------------------------------------------------------

TEST_F(TerminalOutput, ClearedScreenIsErasedInItsBackground) {
    attach_terminal(80, 25);
    put_text(0, 0, "title", 0x02);
    put_text(40, 12, "figure", 0x19);
    render();
    set_size(80, 25);  // forgets the view, as at start
    clear_grid(0x1E);
    // The view is unknown, yet erasing is far shorter than 2,000 blanks.
    const std::string sent = render();
    EXPECT_LT(sent.size(), 30u) << escaped(sent);
    expect_terminal_shows_grid();
    // Forgotten again, as after a resize, the terminal is erased in the same background.
    put_text(3, 4, "text", 0x1E);
    render();
    terminal::forget_view(*view_, 80, 25);
    EXPECT_EQ(escaped(render()), escaped("\x1b[0;93;44m\x1b[H\x1b[J\x1b[5;4Htext\x1b[H"));
    expect_terminal_shows_grid();
}

// A present looks only at the cells written since the last one: a cell changed behind the
// console's back, where nobody marked it, is not seen until it is marked.
TEST_F(TerminalOutput, OnlyCellsWrittenSinceTheLastPresentAreCompared) {
    settle();
    screen_->cells[5 * 80 + 3] = {'Q', grey_on_black};
    screen_->cells[5 * 80 + 10] = {'R', grey_on_black};
    EXPECT_EQ(render(), "");
    platform::mark_changed(*screen_, 5, 3, 4);
    EXPECT_EQ(escaped(render()), escaped("\x1b[6;4HQ\x1b[H"));
    platform::mark_changed(*screen_, 5, 0, 80);
    EXPECT_EQ(escaped(render()), escaped("\x1b[6;11HR\x1b[H"));
}

// The erase blanks cells that did not change as well, so those are drawn again although no
// one marked them: after a resize, every row that holds more than blanks.
TEST_F(TerminalOutput, EraseRedrawsTheCellsThatDidNotChange) {
    attach_terminal(80, 25);
    put_text(0, 10, "kept", 0x0A);
    put_text(70, 20, "also", 0x1A);
    settle();
    terminal::forget_view(*view_, 80, 25);
    const std::string sent = render();
    EXPECT_NE(sent.find("\x1b[J"), std::string::npos) << escaped(sent);
    EXPECT_NE(sent.find("kept"), std::string::npos) << escaped(sent);
    EXPECT_NE(sent.find("also"), std::string::npos) << escaped(sent);
    expect_terminal_shows_grid();
}

// After an erase in the clear's background, blanks of another one still have to be drawn:
// in a row of nothing else, and beside text, away from it.
TEST_F(TerminalOutput, EraseLeavesBlanksOfAnotherBackgroundToDraw) {
    attach_terminal(80, 25);
    put_text(0, 0, "old title", 0x02);
    settle();
    clear_grid(0x1E);
    put_text(10, 7, "           ", 0x4F);
    put_text(5, 3, "ab", 0x1E);
    put_text(30, 3, "      ", 0x40);
    const std::string sent = render();
    EXPECT_NE(sent.find("\x1b[J"), std::string::npos) << escaped(sent);
    expect_terminal_shows_grid();
}

// Terminals do not agree whether an erase gives the cells the pen's blink as well as its
// background (ECMA-48 and xterm give the background alone, older libvterm the whole pen): the
// erase's pen never blinks, whatever the clear's attribute or the pen before it. The blank
// under the cursor is then sent in the clear's own attribute.
struct EraseCase {
    const char* name;
    std::uint8_t pen;  // of the last cell drawn before the clear; 0: none, the pen unknown
    std::uint8_t cleared;
    const char* expected;
};

void PrintTo(const EraseCase& c, std::ostream* out) {
    table_case::print(out, c.name, table_case::hex(c.pen), table_case::hex(c.cleared), c.expected);
}

class EraseBlink : public TerminalOutput, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseBlink, EraseTakesTheBackgroundWithoutBlink) {
    const EraseCase& c = GetParam();
    attach_terminal(80, 25);
    if (c.pen != 0) {
        settle();
        cell(0, 0) = {'A', c.pen};
        place_cursor(1, 0);
        render();
    }
    clear_grid(c.cleared);
    EXPECT_EQ(escaped(render()), escaped(c.expected));
    expect_terminal_shows_grid();
    EXPECT_EQ(terminal_->cell(40, 12).attrs.blink, 0) << "an erased cell";
}

INSTANTIATE_TEST_SUITE_P(
    Pens, EraseBlink,
    ::testing::Values(
        EraseCase{"unknown_pen_blinking_clear", 0, 0x9E, "\x1b[0;93;44m\x1b[H\x1b[J\x1b[5m \r"},
        EraseCase{"blinking_pen_same_background", 0x8E, 0x07, "\x1b[25m\r\x1b[J\x1b[37m \r"},
        EraseCase{"blinking_pen_other_background", 0x8E, 0x9C, "\x1b[44;25m\r\x1b[J\x1b[91;5m \r"},
        EraseCase{"steady_pen_same_background", 0x0E, 0x87, "\r\x1b[J\x1b[37;5m \r"},
        EraseCase{"steady_pen_same_clear", 0x0E, 0x0E, "\r\x1b[J"}),
    [](const ::testing::TestParamInfo<EraseCase>& info) { return info.param.name; });

// Forgotten, the record holds blanks in attribute 0 that nothing has shown: a grid whose
// blanks are exactly those is repainted all the same.
TEST_F(TerminalOutput, FullRepaintAfterForgettingRestoresAnOverdrawnScreen) {
    for (const std::uint8_t blanks : {grey_on_black, std::uint8_t{0x00}}) {
        SCOPED_TRACE(testing::Message() << "blanks in attribute " << unsigned{blanks});
        set_size(80, 25);
        fill_grid({' ', blanks});
        attach_terminal(80, 25);
        put_text(0, 0, "Title line", 0x02);
        put_text(52, 5, "\xDA\xC4\xC4\xC2\xBF", 0x09);
        put_text(0, 24, "Bottom row", 0x8E);
        place_cursor(17, 5);
        render();
        terminal_->feed("\x1b[0m\x1b[2J\x1b[10;10Hshell output\r\n$ ");
        terminal::forget_view(*view_, 80, 25);
        render();
        expect_terminal_shows_grid();
    }
}

// ---- Scrolling ---------------------------------------------------------------------------

TEST_F(TerminalOutput, ScrollMovesTheTerminalAndPaintsTheNewRowsExplicitly) {
    attach_terminal(80, 25);
    for (std::uint16_t row = 0; row < 25; ++row) {
        char text[81];
        std::snprintf(text, sizeof text, "%-80u", row * 1234567u);
        // The last row, drawn last, leaves the pen red on blue: a terminal that blanks in
        // the pen's colours would show blue where the grid's new rows are black.
        put_text(0, row, text, row == 24 ? 0x14 : static_cast<std::uint8_t>(row % 16));
    }
    place_cursor(0, 24);
    render();
    scroll_grid(0x0E);
    scroll_grid(0x0E);
    put_text(0, 24, "typed", 0x0E);
    place_cursor(5, 24);
    const std::string sent = render();
    // The two new rows and little else: the terminal scrolled.
    EXPECT_LT(sent.size(), 200u) << escaped(sent);
    expect_terminal_shows_grid();
}

TEST_F(TerminalOutput, ScrollOfTheWholeHeightRedrawsInstead) {
    attach_terminal(40, 5);
    set_size(40, 5);
    put_text(0, 0, "top", 0x0A);
    render();
    for (int scroll = 0; scroll < 7; ++scroll)
        scroll_grid(0x07);
    put_text(0, 4, "new", 0x0A);
    const std::string sent = render();
    EXPECT_EQ(sent.find("\x1b[7S"), std::string::npos) << escaped(sent);
    expect_terminal_shows_grid(40, 5);
}

// ---- The bottom-right cell ---------------------------------------------------------------

// The terminal waits to wrap after its last column, and terminals disagree on what follows;
// the renderer places the cursor absolutely from there and never makes the terminal scroll.
TEST_F(TerminalOutput, BottomRightCellNeverScrollsTheTerminal) {
    attach_terminal(80, 25);
    put_text(0, 0, "first row", 0x07);
    render();
    cell(79, 24) = {'Z', 0x0E};
    cell(79, 23) = {'Y', 0x0E};
    place_cursor(0, 24);
    const std::string sent = render();
    EXPECT_EQ(escaped(sent), escaped("\x1b[24;80H\x1b[93mY\x1b[25;80HZ\x1b[25H")) << escaped(sent);
    expect_terminal_shows_grid();
}

// ---- A smaller terminal ------------------------------------------------------------------

TEST_F(TerminalOutput, SmallerTerminalGetsOnlyWhatFits) {
    attach_terminal(60, 20);
    put_text(0, 0, "title", 0x02);
    put_text(52, 5, "tank figure reaching past column sixty", 0x09);
    put_text(0, 22, "prompt below the terminal", 0x0E);
    place_cursor(70, 22);
    terminal::forget_view(*view_, 60, 20);
    const std::string sent = render();
    expect_terminal_shows_grid(60, 20);
    // Every absolute position lies inside 60x20.
    for (std::size_t at = sent.find("\x1b["); at != std::string::npos;
         at = sent.find("\x1b[", at + 1)) {
        unsigned row = 1;
        unsigned column = 1;
        char final_byte = 0;
        if (std::sscanf(sent.c_str() + at, "\x1b[%u;%u%c", &row, &column, &final_byte) == 3 &&
            final_byte == 'H') {
            EXPECT_LE(row, 20u);
            EXPECT_LE(column, 60u);
        }
    }
}

// ---- The output buffer -------------------------------------------------------------------

TEST_F(TerminalOutput, FullBufferIsFlushedAndNothingIsLost) {
    std::mt19937 random(7);
    for (std::size_t index = 0; index < 80 * 25; ++index)
        screen_->cells[index] = {static_cast<std::uint8_t>(random()),
                                 static_cast<std::uint8_t>(random())};
    mark_every_row();
    const std::string whole = render();
    terminal::forget_view(*view_, 80, 25);
    EXPECT_EQ(render(64), whole);
}

// ---- Against libvterm, at random ---------------------------------------------------------

// Random changes of the kinds the console makes (text in runs, single cells, scrolls, clears,
// cursor moves), rendered step by step into one terminal, which must show the grid after
// every step; and every byte sent must be clean, also by the end-to-end tests' stricter
// check of the console's repertoire, over the whole run.
TEST_F(TerminalOutput, RandomChangesAlwaysLeaveTheTerminalShowingTheGrid) {
    constexpr std::uint16_t columns = 40;
    constexpr std::uint16_t rows = 12;
    set_size(columns, rows);
    attach_terminal(columns, rows);
    std::mt19937 random(2024);
    auto pick = [&random](unsigned limit) { return static_cast<unsigned>(random() % limit); };
    std::string everything;
    for (int step = 0; step < 400; ++step) {
        const unsigned changes = 1 + pick(4);
        for (unsigned change = 0; change < changes; ++change) {
            const auto attribute = static_cast<std::uint8_t>(pick(4) == 0 ? random() : 0x07);
            switch (pick(6)) {
                case 0:
                    scroll_grid(attribute);
                    break;
                case 1:
                    if (pick(8) == 0) clear_grid(attribute);
                    break;
                case 2:
                    cell(static_cast<std::uint16_t>(pick(columns)),
                         static_cast<std::uint16_t>(pick(rows))) = {
                        static_cast<std::uint8_t>(random()), attribute};
                    break;
                default: {
                    const auto row = static_cast<std::uint16_t>(pick(rows));
                    auto column = static_cast<std::uint16_t>(pick(columns));
                    for (unsigned length = pick(12); length > 0 && column < columns; --length)
                        cell(column++, row) = {static_cast<std::uint8_t>(32 + pick(95)), attribute};
                    break;
                }
            }
        }
        place_cursor(static_cast<std::uint16_t>(pick(columns)),
                     static_cast<std::uint16_t>(pick(rows)));
        const std::string sent = render();
        ASSERT_EQ(hygiene_problem(sent), "") << escaped(sent);
        expect_terminal_shows_grid();
        if (HasFailure()) FAIL() << "at step " << step << ": " << escaped(sent);
        everything += sent;
    }
    EXPECT_EQ(harness::check_output_hygiene(everything, harness::WindowSize{columns, rows}),
              std::vector<std::string>{});
}

// ---- Without colours ---------------------------------------------------------------------

// The parameters of each SGR sequence in the bytes, and the bytes without them.
struct PenSplit {
    std::vector<std::string> pens;
    std::string rest;
};

PenSplit split_pens(const std::string& bytes) {
    PenSplit split;
    for (std::size_t index = 0; index < bytes.size();) {
        if (bytes.compare(index, 2, "\x1b[") == 0) {
            const std::size_t end = bytes.find_first_not_of("0123456789;", index + 2);
            if (end != std::string::npos && bytes[end] == 'm') {
                split.pens.push_back(bytes.substr(index + 2, end - index - 2));
                index = end + 1;
                continue;
            }
        }
        split.rest += bytes[index++];
    }
    return split;
}

bool names_no_colour(const std::string& pen) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(pen.find(';', start), pen.size());
        const std::string parameter = pen.substr(start, end - start);
        if (parameter != "0" && parameter != "5" && parameter != "25") return false;
        if (end == pen.size()) return true;
        start = end + 1;
    }
}

TEST_F(TerminalOutput, WithoutColoursOnlyBlinkAndResetAreSent) {
    view_->colourless = true;
    put_text(0, 0, "AB", 0x1E);
    const PenSplit first = split_pens(render());
    ASSERT_FALSE(first.pens.empty());
    EXPECT_EQ(first.pens.front(), "0") << "the first pen in full";
    for (const PenCase& c : {PenCase{0x09, "A\r"}, PenCase{0x19, "A\r"},
                             PenCase{0x87, "\x1b[5mA\r"}, PenCase{0xF0, "\x1b[5mA\r"}}) {
        set_size(80, 25);
        view_->colourless = true;
        settle();
        cell(0, 0) = {'A', c.attribute};
        EXPECT_EQ(escaped(render()), escaped(c.expected)) << int{c.attribute};
    }
}

// The same changes drawn with and without colours: without them every SGR names only a reset
// or blink, every other byte is the same, and the terminal shows the grid's glyphs and blink
// in its own default colours.
TEST_F(TerminalOutput, WithoutColoursEverythingButTheColourIsTheSame) {
    constexpr std::uint16_t columns = 40;
    constexpr std::uint16_t rows = 12;
    set_size(columns, rows);
    VirtualTerminal plain_terminal(columns, rows);
    auto plain_view = std::make_unique<terminal::TerminalView>();
    terminal::forget_view(*plain_view, columns, rows);
    plain_view->colourless = true;
    auto plain_output = std::make_unique<CapturedOutput>();
    std::mt19937 random(852);
    auto pick = [&random](unsigned limit) { return static_cast<unsigned>(random() % limit); };
    for (int step = 0; step < 200; ++step) {
        const auto attribute = static_cast<std::uint8_t>(random());
        if (pick(10) == 0) {
            scroll_grid(attribute);
        } else if (pick(20) == 0) {
            clear_grid(attribute);
        } else {
            const auto row = static_cast<std::uint16_t>(pick(rows));
            auto column = static_cast<std::uint16_t>(pick(columns));
            for (unsigned length = 1 + pick(12); length > 0 && column < columns; --length)
                cell(column++, row) = {static_cast<std::uint8_t>(32 + pick(224)), attribute};
        }
        place_cursor(static_cast<std::uint16_t>(pick(columns)),
                     static_cast<std::uint16_t>(pick(rows)));
        // The pending scrolls are for both renders, so the coloured one clears them.
        plain_output->start(sizeof plain_output->buffer);
        terminal::render_screen(*plain_view, *screen_, glyphs_, plain_output->output);
        terminal::send_buffered(plain_output->output);
        const std::string plain = plain_output->sent;
        plain_terminal.feed(plain);
        const std::string coloured = render();

        const PenSplit plain_split = split_pens(plain);
        for (const std::string& pen : plain_split.pens)
            ASSERT_TRUE(names_no_colour(pen)) << "\\e[" << pen << "m at step " << step;
        ASSERT_EQ(escaped(plain_split.rest), escaped(split_pens(coloured).rest)) << "step " << step;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const VTermScreenCell shown = plain_terminal.cell(column, row);
                const Cell& wanted =
                    grid_cell(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row));
                const std::uint32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
                ASSERT_EQ(glyph, code_page_852_glyph(wanted.byte)) << column << "," << row;
                ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&shown.fg)) << column << "," << row;
                ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&shown.bg)) << column << "," << row;
                if (wanted.byte != ' ') {
                    ASSERT_EQ(shown.attrs.blink, (wanted.attribute & 0x80) != 0)
                        << column << "," << row;
                }
            }
        }
    }
}

TEST(OutputHygiene, CatchesBadOutput) {
    EXPECT_EQ(hygiene_problem("plain \x1b[12;3H\x1b[0;94;40mtext\r\n\b\a\xe2\x94\x80"), "");
    EXPECT_NE(hygiene_problem("\x1b]0;title\a"), "");
    EXPECT_NE(hygiene_problem("tab\there"), "");
    EXPECT_NE(hygiene_problem("\xc2\x9b"), "");  // C1 CSI as UTF-8
    EXPECT_NE(hygiene_problem("\xe2\x94"), "");  // cut short
    EXPECT_NE(hygiene_problem("\x9b"), "");
}

}  // namespace
