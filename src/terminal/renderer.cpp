#include "terminal/renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "terminal/differing_cells.h"

namespace terminal {
namespace {

constexpr std::uint8_t bell = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t line_feed = 10;
constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t blank = 32;
constexpr std::uint8_t background_bits = 0x70;
constexpr std::uint8_t blink_bit = 0x80;

// A terminal numbers its colours red first, the PC blue first: bits 0 and 2 swap.
constexpr std::uint8_t terminal_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Reprinting cells to move right pays only over a short run; beyond it a motion is shorter.
constexpr std::uint16_t longest_reprint = 8;
constexpr std::size_t impossible = static_cast<std::size_t>(-1);

// A short sequence built before it is sent, so that candidates can be compared by length.
struct Piece {
    std::uint8_t bytes[24];
    std::size_t length = 0;
};

void put(Piece& piece, std::uint8_t byte) {
    piece.bytes[piece.length++] = byte;
}

void put_number(Piece& piece, unsigned number) {
    std::uint8_t digits[8];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<std::uint8_t>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0)
        put(piece, digits[--count]);
}

Piece sequence_start() {
    Piece piece;
    put(piece, escape);
    put(piece, '[');
    return piece;
}

// CSI n final, with the parameter left out where it is the default, 1.
Piece control_sequence(unsigned parameter, std::uint8_t final_byte) {
    Piece piece = sequence_start();
    if (parameter != 1) put_number(piece, parameter);
    put(piece, final_byte);
    return piece;
}

// A few bytes at most: callers pick a control sequence where that is shorter.
Piece repeated(std::uint8_t byte, unsigned count) {
    Piece piece;
    for (unsigned index = 0; index < count; ++index)
        put(piece, byte);
    return piece;
}

Piece shorter(const Piece& a, const Piece& b) {
    return b.length < a.length ? b : a;
}

// Everything one render works with. columns and rows bound the part that is both in the grid
// and on the terminal: nothing outside it is ever drawn or addressed.
struct Render {
    TerminalView& view;
    const platform::Screen& screen;
    const GlyphTable& glyphs;
    OutputBuffer& output;
    std::uint16_t columns;
    std::uint16_t rows;
};

ViewCell& view_cell(Render& render, std::uint16_t column, std::uint16_t row) {
    return render.view.cells[view_index(render.view, column, row)];
}

const platform::Cell& grid_cell(const Render& render, std::uint16_t column, std::uint16_t row) {
    return render.screen.cells[row * render.screen.columns + column];
}

// A blank shows nothing of its foreground or blink: any blank on the same background looks
// the same, and is not sent again.
bool looks_alike(std::uint8_t byte, std::uint8_t shown_attribute, std::uint8_t wanted_attribute) {
    if (byte == blank) return ((shown_attribute ^ wanted_attribute) & background_bits) == 0;
    return shown_attribute == wanted_attribute;
}

// A cell's byte and attribute read as one number, so that a cell the terminal shows exactly
// as the grid has it takes one comparison.
static_assert(offsetof(ViewCell, byte) == 0 && offsetof(ViewCell, attribute) == 1);
static_assert(offsetof(platform::Cell, byte) == 0 && offsetof(platform::Cell, attribute) == 1);
template <typename AnyCell>
std::uint16_t face_of(const AnyCell& cell) {
    std::uint16_t face;
    std::memcpy(&face, &cell, sizeof face);
    return face;
}

// Nearly every cell compared is shown exactly, so that is tested first.
bool shows(const ViewCell& shown, const platform::Cell& wanted) {
    if (face_of(shown) == face_of(wanted)) return shown.known;
    return shown.known && shown.byte == wanted.byte &&
           looks_alike(wanted.byte, shown.attribute, wanted.attribute);
}

void send(Render& render, const Piece& piece) {
    append_bytes(render.output, piece.bytes, piece.length);
}

// ---- The pen -------------------------------------------------------------------------------

unsigned foreground_parameter(std::uint8_t attribute) {
    const unsigned colour = attribute & 0x0F;
    return (colour < 8 ? 30 : 90) + terminal_colour[colour & 7];
}

unsigned background_parameter(std::uint8_t attribute) {
    return 40 + terminal_colour[(attribute >> 4) & 7];
}

void put_parameter(Piece& piece, unsigned parameter) {
    if (piece.length > 2) put(piece, ';');
    put_number(piece, parameter);
}

// Every part of the pen from a reset, for a terminal whose pen is unknown or when that is
// shorter than changing the parts that differ.
Piece full_pen(std::uint8_t attribute, bool colourless) {
    Piece piece = sequence_start();
    put_parameter(piece, 0);
    if (!colourless) {
        put_parameter(piece, foreground_parameter(attribute));
        put_parameter(piece, background_parameter(attribute));
    }
    if ((attribute & blink_bit) != 0) put_parameter(piece, 5);
    put(piece, 'm');
    return piece;
}

Piece pen_change(std::uint8_t from, std::uint8_t to) {
    Piece piece = sequence_start();
    if (((from ^ to) & 0x0F) != 0) put_parameter(piece, foreground_parameter(to));
    if (((from ^ to) & background_bits) != 0) put_parameter(piece, background_parameter(to));
    if (((from ^ to) & blink_bit) != 0) put_parameter(piece, (to & blink_bit) != 0 ? 5 : 25);
    put(piece, 'm');
    return piece;
}

// The pen the terminal holds, as far as a change has to say: without colours only blink can
// differ, and a change of colour alone sends nothing (an empty change would be a reset).
std::uint8_t pen_to_change(const TerminalView& view, std::uint8_t attribute) {
    if (!view.colourless) return view.pen;
    return static_cast<std::uint8_t>((attribute & ~blink_bit) | (view.pen & blink_bit));
}

void change_pen(Render& render, std::uint8_t attribute) {
    TerminalView& view = render.view;
    const Piece full = full_pen(attribute, view.colourless);
    if (!view.pen_known) {
        send(render, full);
    } else if (const std::uint8_t from = pen_to_change(view, attribute); from != attribute) {
        send(render, shorter(pen_change(from, attribute), full));
    }
    view.pen_known = true;
    view.pen = attribute;
}

void set_pen(Render& render, std::uint8_t attribute) {
    if (!render.view.pen_known || render.view.pen != attribute) change_pen(render, attribute);
}

// ---- The cursor ----------------------------------------------------------------------------

Piece cursor_position(std::uint16_t column, std::uint16_t row) {
    Piece piece = sequence_start();
    if (row != 0 || column != 0) put_number(piece, row + 1u);
    if (column != 0) {
        put(piece, ';');
        put_number(piece, column + 1u);
    }
    put(piece, 'H');
    return piece;
}

// Down with line feeds never reaches the bottom row's scrolling: the target is a row of the
// terminal, above or on its last.
Piece vertical_motion(std::uint16_t from, std::uint16_t to) {
    if (to == from) return Piece{};
    const Piece absolute = control_sequence(to + 1u, 'd');
    if (to < from) return shorter(control_sequence(from - to, 'A'), absolute);
    const unsigned down = to - from;
    const Piece relative = control_sequence(down, 'B');
    return shorter(down <= relative.length ? repeated(line_feed, down) : relative, absolute);
}

Piece horizontal_motion(std::uint16_t from, std::uint16_t to) {
    if (to == from) return Piece{};
    if (to == 0) return repeated(carriage_return, 1);
    const Piece absolute = control_sequence(to + 1u, 'G');
    if (to > from) return shorter(control_sequence(to - from, 'C'), absolute);
    const unsigned left = from - to;
    const Piece relative = control_sequence(left, 'D');
    return shorter(left <= relative.length ? repeated(backspace, left) : relative, absolute);
}

// The bytes that print cells [from, to) of a row again as they stand, moving the cursor over
// them; impossible unless every one of them is known and in the current pen.
std::size_t reprint_length(Render& render, std::uint16_t row, std::uint16_t from,
                           std::uint16_t to) {
    if (to - from > longest_reprint || !render.view.pen_known) return impossible;
    std::size_t length = 0;
    for (std::uint16_t column = from; column < to; ++column) {
        const ViewCell& cell = view_cell(render, column, row);
        if (!cell.known || !looks_alike(cell.byte, cell.attribute, render.view.pen))
            return impossible;
        length += render.glyphs.lengths[cell.byte];
    }
    return length;
}

// A blank printed again takes the pen's foreground and blink on the terminal, which the
// cursor shows when it stands there: the record says so.
void reprint(Render& render, std::uint16_t row, std::uint16_t from, std::uint16_t to) {
    for (std::uint16_t column = from; column < to; ++column) {
        ViewCell& cell = view_cell(render, column, row);
        append_bytes(render.output, render.glyphs.bytes[cell.byte],
                     render.glyphs.lengths[cell.byte]);
        cell.attribute = render.view.pen;
    }
}

// The shortest way along the target row once the cursor is on it: a motion, or printing the
// cells in between again (after a carriage return when they lie to the left).
struct RowMove {
    enum class Way : std::uint8_t { motion, reprint_right, reprint_from_left } way;
    std::size_t length;
    Piece motion;
};

RowMove plan_row_move(Render& render, std::uint16_t row, std::uint16_t from, std::uint16_t to) {
    RowMove move{RowMove::Way::motion, 0, horizontal_motion(from, to)};
    move.length = move.motion.length;
    const std::size_t right = to > from ? reprint_length(render, row, from, to) : impossible;
    const std::size_t left = to < from ? reprint_length(render, row, 0, to) : impossible;
    if (right < move.length) {
        move.way = RowMove::Way::reprint_right;
        move.length = right;
    } else if (left != impossible && left + 1 < move.length) {
        move.way = RowMove::Way::reprint_from_left;
        move.length = left + 1;
    }
    return move;
}

void send_row_move(Render& render, const RowMove& move, std::uint16_t row, std::uint16_t from,
                   std::uint16_t to) {
    switch (move.way) {
        case RowMove::Way::motion:
            send(render, move.motion);
            break;
        case RowMove::Way::reprint_right:
            reprint(render, row, from, to);
            break;
        case RowMove::Way::reprint_from_left:
            send(render, repeated(carriage_return, 1));
            reprint(render, row, 0, to);
            break;
    }
}

void place_cursor(Render& render, std::uint16_t column, std::uint16_t row) {
    TerminalView& view = render.view;
    const Piece absolute = cursor_position(column, row);
    if (!view.cursor_known) {
        send(render, absolute);
    } else {
        const Piece vertical = vertical_motion(view.cursor_row, row);
        const RowMove along = plan_row_move(render, row, view.cursor_column, column);
        if (vertical.length + along.length < absolute.length) {
            send(render, vertical);
            send_row_move(render, along, row, view.cursor_column, column);
        } else {
            send(render, absolute);
        }
    }
    view.cursor_known = true;
    view.cursor_column = column;
    view.cursor_row = row;
}

void move_cursor(Render& render, std::uint16_t column, std::uint16_t row) {
    const TerminalView& view = render.view;
    if (!view.cursor_known || view.cursor_column != column || view.cursor_row != row)
        place_cursor(render, column, row);
}

// ---- Cells ---------------------------------------------------------------------------------

// The cells from `column` on that differ, drawn one after another until one shows as the grid
// has it or `end` comes: the cursor is placed once and the pen changed only where the
// attribute changes. Returns the column after the run. After the terminal's last column a
// terminal waits to wrap, and terminals differ in where they then say the cursor is; only an
// absolute position is certain from there.
std::uint16_t draw_run(Render& render, std::uint16_t column, std::uint16_t row, std::uint16_t end) {
    move_cursor(render, column, row);
    ViewCell* shown = &view_cell(render, 0, row);
    const platform::Cell* wanted = &grid_cell(render, 0, row);
    do {
        const platform::Cell cell = wanted[column];
        set_pen(render, cell.attribute);
        append_bytes(render.output, render.glyphs.bytes[cell.byte],
                     render.glyphs.lengths[cell.byte]);
        shown[column] = {cell.byte, cell.attribute, true};
        ++column;
    } while (column < end && !shows(shown[column], wanted[column]));
    TerminalView& view = render.view;
    view.cursor_column = column;
    if (column >= view.columns) view.cursor_known = false;
    return column;
}

// Many terminals draw the cursor in the colours of the cell under it, so there a blank's
// foreground does show: that one cell is sent exactly.
void make_cursor_cell_exact(Render& render, std::uint16_t column, std::uint16_t row) {
    const ViewCell& shown = view_cell(render, column, row);
    if (shown.attribute != grid_cell(render, column, row).attribute) {
        draw_run(render, column, row, column + 1);
    }
}

// The cells a render compares with the record in each row: those written since the last
// present, or since the clear that the render erased. Every other cell was brought up to date
// then and has not changed since, unless the record itself has changed as a whole, forgotten
// or scrolled: then every cell is.
platform::ColumnSpan cells_to_compare(const Render& render, std::uint16_t row, bool every_cell) {
    if (every_cell) return {0, render.columns};
    return within(render.screen.changed[row], render.columns);
}

// Drawing a cell makes that cell show and no other stop showing (moving the cursor by
// printing cells again prints what they already show), so the cells to draw are those that
// differed before the first was drawn.
void draw_differences(Render& render, bool every_cell) {
    const platform::RowSpan marked_rows = render.screen.marked_rows;
    const std::uint16_t first_row = every_cell ? 0 : std::min(marked_rows.first, render.rows);
    const std::uint16_t end_row = every_cell ? render.rows : std::min(marked_rows.end, render.rows);
    for (std::uint16_t row = first_row; row < end_row; ++row) {
        const platform::ColumnSpan marked = cells_to_compare(render, row, every_cell);
        if (marked.first == marked.end) continue;
        const ViewCell* shown = &view_cell(render, 0, row);
        const platform::Cell* wanted = &grid_cell(render, 0, row);
        const platform::ColumnSpan differing = differing_cells(shown, wanted, marked, shows);
        for (std::uint16_t column = differing.first; column < differing.end;) {
            column = shows(shown[column], wanted[column])
                         ? column + 1
                         : draw_run(render, column, row, differing.end);
        }
    }
}

// ---- Scrolling -----------------------------------------------------------------------------

std::size_t matches_after_scroll(Render& render, std::uint16_t scrolls) {
    std::size_t matches = 0;
    for (std::uint16_t row = 0; row + scrolls < render.rows; ++row) {
        const ViewCell* shown = &view_cell(render, 0, row + scrolls);
        const platform::Cell* wanted = &grid_cell(render, 0, row);
        for (std::uint16_t column = 0; column < render.columns; ++column)
            matches += shows(shown[column], wanted[column]);
    }
    return matches;
}

// A line feed on the terminal's bottom row scrolls it; that row must lie in the grid, where
// the cursor may go. Otherwise, or when it is shorter, the terminal is told to scroll.
void send_scroll(Render& render, std::uint16_t scrolls) {
    TerminalView& view = render.view;
    const Piece scroll_up = control_sequence(scrolls, 'S');
    const std::uint16_t bottom = view.rows - 1;
    if (bottom < render.rows) {
        const Piece to_bottom = view.cursor_known ? vertical_motion(view.cursor_row, bottom)
                                                  : cursor_position(0, bottom);
        if (to_bottom.length + scrolls < scroll_up.length) {
            send(render, to_bottom);
            for (std::uint16_t scroll = 0; scroll < scrolls; ++scroll)
                append_bytes(render.output, &line_feed, 1);
            if (!view.cursor_known) view.cursor_column = 0;
            view.cursor_known = true;
            view.cursor_row = bottom;
            return;
        }
    }
    send(render, scroll_up);
}

// The rows that come in at the bottom are painted explicitly: terminals do not agree on the
// colour in which they blank them.
void shift_view(Render& render, std::uint16_t scrolls) {
    for (std::uint16_t row = 0; row < render.rows; ++row) {
        ViewCell* target = &view_cell(render, 0, row);
        if (row + scrolls < render.rows) {
            std::memcpy(target, &view_cell(render, 0, row + scrolls),
                        render.columns * sizeof(ViewCell));
        } else {
            std::fill(target, target + render.columns, ViewCell{blank, 0, false});
        }
    }
}

// The terminal scrolls along with the grid only when that leaves more of it right than not
// scrolling does; otherwise the differing cells are drawn as they are. True when it scrolled.
bool follow_scrolls(Render& render) {
    const std::uint16_t scrolls = render.screen.pending_scrolls;
    if (scrolls == 0 || scrolls >= render.rows) return false;
    if (matches_after_scroll(render, scrolls) <= matches_after_scroll(render, 0)) return false;
    send_scroll(render, scrolls);
    shift_view(render, scrolls);
    return true;
}

// ---- Erasing -------------------------------------------------------------------------------

// Every cell of the record the same: its first row cell by cell, then that row copied onto
// the others whole.
void fill_view(TerminalView& view, ViewCell cell) {
    std::fill_n(view.cells, view.columns, cell);
    for (std::uint16_t row = 1; row < view.rows; ++row)
        std::memcpy(view.cells + view_index(view, 0, row), view.cells,
                    view.columns * sizeof(ViewCell));
}

// The pen to erase in: the clear's background, and no blink. An erase gives every cell the
// pen's background (ECMA-48, and xterm's "bce"); whether the pen's blink goes with it,
// terminals do not agree. The foreground stays what it is, so that only what differs is
// sent.
std::uint8_t erase_pen(const TerminalView& view, std::uint8_t cleared) {
    const std::uint8_t foreground = view.pen_known ? view.pen : cleared;
    return static_cast<std::uint8_t>((foreground & 0x0F) | (cleared & background_bits));
}

// Where the console cleared its window, or the terminal shows nothing known, the terminal is
// erased in the background of the clear, from the home position down: shorter than erasing
// all of it and then homing the cursor, where a clear leaves it. Scrolls made before the
// clear are of no more use.
void erase_screen(Render& render) {
    TerminalView& view = render.view;
    set_pen(render, erase_pen(view, render.screen.cleared_attribute));
    move_cursor(render, 0, 0);
    static constexpr std::uint8_t erase_below[] = {escape, '[', 'J'};
    append_bytes(render.output, erase_below, sizeof erase_below);
    fill_view(view, ViewCell{blank, view.pen, true});
    view.erase_due = false;
}

}  // namespace

void forget_view(TerminalView& view, std::uint16_t columns, std::uint16_t rows) {
    view.columns = columns;
    view.rows = rows;
    view.cursor_known = false;
    view.cursor_column = 0;
    view.cursor_row = 0;
    view.pen_known = false;
    view.pen = 0;
    view.erase_due = true;
    // A render reads only the part of the record that is on the terminal, so only that part
    // is forgotten, and a record in static storage is touched no further than the terminal
    // reaches.
    fill_view(view, ViewCell{blank, 0, false});
}

void send_buffered(OutputBuffer& output) {
    if (output.length > 0) output.sink.send(output.sink.context, output.bytes, output.length);
    output.length = 0;
}

void append_bytes(OutputBuffer& output, const std::uint8_t* bytes, std::size_t count) {
    if (output.length + count > output.capacity) send_buffered(output);
    std::memcpy(output.bytes + output.length, bytes, count);
    output.length += count;
}

void render_screen(TerminalView& view, const platform::Screen& screen, const GlyphTable& glyphs,
                   OutputBuffer& output) {
    Render render{view,
                  screen,
                  glyphs,
                  output,
                  std::min(screen.columns, view.columns),
                  std::min(screen.rows, view.rows)};
    if (render.columns == 0 || render.rows == 0) return;
    // Erased after a clear, the terminal shows every cell that was cleared and not written
    // since; erased because the record was forgotten, it may show none of the grid.
    bool every_cell = view.erase_due && !screen.clear_pending;
    if (view.erase_due || screen.clear_pending) {
        erase_screen(render);
    } else {
        every_cell = follow_scrolls(render);
    }
    draw_differences(render, every_cell);
    const auto column = std::min<std::uint16_t>(screen.cursor_column, render.columns - 1);
    const auto row = std::min<std::uint16_t>(screen.cursor_row, render.rows - 1);
    make_cursor_cell_exact(render, column, row);
    move_cursor(render, column, row);
}

void present_screen(TerminalView& view, platform::Screen& screen, const GlyphTable& glyphs,
                    bool ring_bell, OutputBuffer& output) {
    if (ring_bell) append_bytes(output, &bell, 1);
    render_screen(view, screen, glyphs, output);
    platform::clear_marks(screen);
}

void leave_screen(TerminalView& view, platform::Screen& screen, const GlyphTable& glyphs,
                  bool ring_bell, OutputBuffer& output) {
    present_screen(view, screen, glyphs, ring_bell, output);
    append_bytes(output, reinterpret_cast<const std::uint8_t*>(leave_sequence), leave_length);
    view.pen_known = false;
}

}  // namespace terminal
