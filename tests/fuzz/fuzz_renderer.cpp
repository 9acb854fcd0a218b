// Random grids and changes through the renderer into libvterm, an independent terminal,
// which after every present must show the grid: every cell that fits the terminal in its
// glyph and colours, and the cursor. Every byte sent must keep to the console's repertoire.
//
// Input: two bytes for the grid's size, two for the terminal's (at most the grid's, as after
// a shrinking resize), one for the output buffer's capacity; then changes, each an opcode
// byte and its operands, with a present wherever the input asks and at the end. Only the
// first 160 bytes count, and two workers share the work:
// fuzz flags: -max_len=160 -fork=2

#include <vterm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "support/captured_output.h"
#include "support/output_hygiene.h"
#include "terminal/code_page.h"
#include "terminal/renderer.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Small sizes: every cell is compared after every present.
constexpr unsigned most_columns = 40;
constexpr unsigned most_rows = 12;

// The input, read byte by byte; 0 once it has run out.
struct Input {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;

    bool done() const { return at >= size; }
    std::uint8_t next() { return at < size ? bytes[at++] : 0; }
    unsigned below(unsigned limit) { return next() % limit; }
};

// A terminal numbers its eight colours red first, the PC blue first: bits 0 and 2 swap.
int terminal_index(unsigned pc_colour) {
    return static_cast<int>((pc_colour & 0x0A) | ((pc_colour & 1) << 2) | ((pc_colour & 4) >> 2));
}

// A blank shows only its background; libvterm reports an erased cell as character 0.
bool shows_cell(const VTermScreenCell& shown, const platform::Cell& wanted) {
    const std::uint32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
    if (glyph != terminal::code_page_852_glyph(wanted.byte)) return false;
    if (!VTERM_COLOR_IS_INDEXED(&shown.bg) ||
        shown.bg.indexed.idx != terminal_index((wanted.attribute >> 4) & 7))
        return false;
    if (wanted.byte == ' ') return true;
    return VTERM_COLOR_IS_INDEXED(&shown.fg) &&
           shown.fg.indexed.idx == terminal_index(wanted.attribute & 0x0F) &&
           (shown.attrs.blink != 0) == ((wanted.attribute & 0x80) != 0);
}

struct Run {
    platform::Screen screen;
    terminal::TerminalView view;
    CapturedOutput output;
    terminal::GlyphTable glyphs;
    VTerm* vt;
    VTermScreen* vt_screen;
    unsigned columns;  // the terminal's
    unsigned rows;
    std::size_t capacity;
    std::string everything;

    // A cell to write; it is marked, as every writer of the grid must.
    platform::Cell& cell(unsigned column, unsigned row) {
        platform::mark_changed(screen, static_cast<std::uint16_t>(row),
                               static_cast<std::uint16_t>(column),
                               static_cast<std::uint16_t>(column + 1));
        return screen.cells[row * screen.columns + column];
    }

    void mark_every_row() {
        for (std::uint16_t row = 0; row < screen.rows; ++row)
            platform::mark_changed(screen, row, 0, screen.columns);
    }

    void present() {
        output.start(capacity);
        terminal::present_screen(view, screen, glyphs, false, output.output);
        terminal::send_buffered(output.output);
        vterm_input_write(vt, output.sent.data(), output.sent.size());
        everything += output.sent;
        check_terminal_shows_grid();
    }

    void check_terminal_shows_grid() const {
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned column = 0; column < columns; ++column) {
                VTermScreenCell shown{};
                vterm_screen_get_cell(
                    vt_screen, VTermPos{static_cast<int>(row), static_cast<int>(column)}, &shown);
                require(shows_cell(shown, screen.cells[row * screen.columns + column]));
            }
        }
        VTermPos cursor{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
        require(cursor.col ==
                static_cast<int>(std::min<unsigned>(screen.cursor_column, columns - 1)));
        require(cursor.row == static_cast<int>(std::min<unsigned>(screen.cursor_row, rows - 1)));
    }

    // The console's own scroll: every row up one, the bottom row blank in the attribute.
    void scroll(std::uint8_t attribute) {
        const std::size_t width = screen.columns;
        std::memmove(screen.cells, screen.cells + width,
                     (screen.rows - 1) * width * sizeof(platform::Cell));
        for (std::size_t column = 0; column < width; ++column)
            screen.cells[(screen.rows - 1) * width + column] = {' ', attribute};
        ++screen.pending_scrolls;
        mark_every_row();
    }

    void fill(std::uint8_t byte, std::uint8_t attribute) {
        for (std::size_t index = 0; index < std::size_t{screen.columns} * screen.rows; ++index)
            screen.cells[index] = {byte, attribute};
        mark_every_row();
    }

    // The console's clear: blanks in the attribute, reported as a clear.
    void clear(std::uint8_t attribute) {
        for (std::size_t index = 0; index < std::size_t{screen.columns} * screen.rows; ++index)
            screen.cells[index] = {' ', attribute};
        platform::mark_cleared(screen, attribute);
    }

    // Another program draws over the screen, and the renderer is told to forget what it knew.
    void overdraw(Input& input) {
        static const char* const foreign[] = {"\x1b[0m\x1b[2J", "\x1b[H\x1b[7mshell$ ",
                                              "\x1b[3;3H\x1b[41m  \x1b[0m", "\r\n\r\n"};
        const char* bytes = foreign[input.below(4)];
        vterm_input_write(vt, bytes, std::strlen(bytes));
        terminal::forget_view(view, static_cast<std::uint16_t>(columns),
                              static_cast<std::uint16_t>(rows));
    }

    void change(Input& input) {
        const std::uint8_t opcode = input.next();
        const std::uint8_t attribute = input.next();
        switch (opcode % 12) {
            case 0:
                scroll(attribute);
                break;
            case 1:
                clear(attribute);
                break;
            case 2:
                fill(input.next(), attribute);
                break;
            case 3:
            case 4: {
                const unsigned column = input.below(screen.columns);
                cell(column, input.below(screen.rows)) = {input.next(), attribute};
                break;
            }
            case 5:
            case 6:
            case 7: {
                const unsigned row = input.below(screen.rows);
                unsigned column = input.below(screen.columns);
                for (unsigned length = input.below(16); length > 0 && column < screen.columns;
                     --length)
                    cell(column++, row) = {input.next(), attribute};
                break;
            }
            case 8:
            case 9:
                screen.cursor_column = static_cast<std::uint16_t>(input.below(screen.columns));
                screen.cursor_row = static_cast<std::uint16_t>(input.below(screen.rows));
                break;
            case 10:
                overdraw(input);
                break;
            default:
                present();
                break;
        }
    }
};

Run run;

}  // namespace

// Longer inputs would only repeat what shorter ones do, more slowly (the flag above).
constexpr std::size_t longest_input = 160;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input{data, std::min(size, longest_input)};
    const unsigned grid_columns = 1 + input.below(most_columns);
    const unsigned grid_rows = 1 + input.below(most_rows);
    run.columns = 1 + input.below(grid_columns);
    run.rows = 1 + input.below(grid_rows);
    run.capacity = 8 + input.below(256) * 64;
    run.screen.columns = static_cast<std::uint16_t>(grid_columns);
    run.screen.rows = static_cast<std::uint16_t>(grid_rows);
    run.screen.cursor_column = 0;
    run.screen.cursor_row = 0;
    platform::clear_marks(run.screen);
    run.fill(' ', 0x07);
    run.screen.cleared_attribute = 0x07;
    static const bool glyphs_filled = (terminal::fill_utf8_glyphs(run.glyphs), true);
    require(glyphs_filled);
    terminal::forget_view(run.view, static_cast<std::uint16_t>(run.columns),
                          static_cast<std::uint16_t>(run.rows));
    run.everything.clear();

    run.vt = vterm_new(static_cast<int>(run.rows), static_cast<int>(run.columns));
    vterm_set_utf8(run.vt, 1);
    run.vt_screen = vterm_obtain_screen(run.vt);
    vterm_screen_reset(run.vt_screen, 1);
    while (!input.done())
        run.change(input);
    run.present();
    vterm_free(run.vt);

    const harness::WindowSize window{static_cast<int>(run.columns), static_cast<int>(run.rows)};
    require(harness::check_output_hygiene(run.everything, window).empty());
    return 0;
}
