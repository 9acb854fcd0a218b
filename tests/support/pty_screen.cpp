/*
 * Runs a libvterm terminal in memory and turns its state into the harness's own cells, colours and
 * positions. Bytes enter through feed, and while libvterm parses them its callbacks update the
 * bell count, the cursor visibility and the pending replies in the same PtyScreen. The read
 * methods then query libvterm directly, with cell as the one place where characters and colours
 * are converted; text_at, row_text and snapshot all go through it. Positions are 1-based on this
 * side and 0-based in libvterm.
 */
#include "support/pty_screen.h"

#include <vterm.h>

#include <cstdint>
#include <stdexcept>

#include "support/pty_utf8.h"

namespace harness {

// Keeps bits 1 and 3 and swaps bits 0 and 2: terminal 3 (0011) becomes 6 (0110), and 12 (1100)
// becomes 9 (1001).
int pc_colour_from_terminal_index(int index) {
    if (index < 0 || index > 15) return foreign_colour;
    return (index & 0b1010) | ((index & 1) << 2) | ((index >> 2) & 1);
}

struct PtyScreen::Terminal {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    // libvterm keeps a pointer to this struct rather than a copy, so it has to live as long as the
    // screen does.
    VTermScreenCallbacks callbacks{};

    ~Terminal() {
        // Frees the screen along with the terminal, so screen needs no release of its own.
        if (vt != nullptr) vterm_free(vt);
    }
};

struct TerminalCallbacks {
    static int bell(void* user) {
        ++static_cast<PtyScreen*>(user)->beeps_;
        return 1;
    }
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            static_cast<PtyScreen*>(user)->cursor_visible_ = value->boolean != 0;
        }
        return 1;
    }
    // The terminal's answers to the program's queries (a cursor position report, say) go
    // back to the program as a terminal would send them.
    static void output(const char* bytes, std::size_t length, void* user) {
        static_cast<PtyScreen*>(user)->replies_.append(bytes, length);
    }
};

PtyScreen::PtyScreen(int columns, int rows)
    : columns_(columns), rows_(rows), terminal_(std::make_unique<Terminal>()) {
    terminal_->vt = vterm_new(rows_, columns_);
    vterm_set_utf8(terminal_->vt, 1);
    vterm_output_set_callback(terminal_->vt, &TerminalCallbacks::output, this);
    terminal_->screen = vterm_obtain_screen(terminal_->vt);
    terminal_->callbacks.bell = &TerminalCallbacks::bell;
    terminal_->callbacks.settermprop = &TerminalCallbacks::settermprop;
    vterm_screen_set_callbacks(terminal_->screen, &terminal_->callbacks, this);
    vterm_screen_enable_altscreen(terminal_->screen, 1);
    // The hard reset comes after the callbacks are set, so properties it announces already reach
    // settermprop.
    vterm_screen_reset(terminal_->screen, 1);
}

PtyScreen::~PtyScreen() = default;

std::string PtyScreen::feed(std::string_view bytes) {
    vterm_input_write(terminal_->vt, bytes.data(), bytes.size());
    vterm_screen_flush_damage(terminal_->screen);
    std::string replies;
    // The swap leaves replies_ empty, so each answer is handed out once.
    replies.swap(replies_);
    return replies;
}

void PtyScreen::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(terminal_->vt, rows, columns);
    vterm_screen_flush_damage(terminal_->screen);
}

CellInfo PtyScreen::cell(int column, int row) const {
    CellInfo info;
    if (column < 1 || column > columns_ || row < 1 || row > rows_) {
        throw std::out_of_range("cell (" + std::to_string(column) + "," + std::to_string(row) +
                                ") is outside the screen");
    }
    VTermScreenCell cell{};
    // VTermPos takes the row first and counts from 0: cell(3, 2) reads {1, 2}.
    vterm_screen_get_cell(terminal_->screen, VTermPos{row - 1, column - 1}, &cell);
    const uint32_t ch = cell.chars[0];
    // libvterm marks the right half of a wide character with 0xFFFFFFFF; it becomes 0, which
    // text_at skips, so the character appears once in the text.
    info.ch = ch == 0 ? U' ' : (ch == 0xFFFFFFFFu ? U'\0' : static_cast<char32_t>(ch));
    info.blink = cell.attrs.blink != 0;
    info.fg_default = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
    info.bg_default = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    const auto colour = [](const VTermColor& c, bool is_default) {
        // The default flag is tested first because a default colour also carries an RGB or indexed
        // value.
        if (is_default) return default_colour;
        if (!VTERM_COLOR_IS_INDEXED(&c)) return foreign_colour;
        return pc_colour_from_terminal_index(c.indexed.idx);
    };
    info.fg = colour(cell.fg, info.fg_default);
    info.bg = colour(cell.bg, info.bg_default);
    return info;
}

std::string PtyScreen::text_at(int column, int row, int length) const {
    std::string text;
    // Stops at the right edge without an error, whereas a start left of column 1 makes cell throw.
    for (int c = column; c < column + length && c <= columns_; ++c) {
        const char32_t ch = cell(c, row).ch;
        if (ch != 0) append_utf8(text, ch);
    }
    return text;
}

std::string PtyScreen::row_text(int row) const {
    return text_at(1, row, columns_);
}

ScreenPosition PtyScreen::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_->vt), &position);
    return {position.col + 1, position.row + 1};
}

ScreenImage PtyScreen::snapshot() const {
    ScreenImage image(columns_, rows_);
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            const CellInfo info = cell(column, row);
            image.at(column, row) = {info.ch, info.fg, info.bg};
        }
    }
    image.cursor = cursor();
    return image;
}

std::string PtyScreen::screen_dump() const {
    return format_screen(snapshot());
}

}  // namespace harness
