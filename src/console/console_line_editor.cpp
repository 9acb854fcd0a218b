#include "console/console.h"
#include "console/console_grid.h"

namespace {

// With its line end a line fills the 128-byte buffer exactly.
constexpr std::uint16_t max_line_length = stream_buffer_size - 2;

constexpr std::uint8_t first_printable = 32;
constexpr std::uint8_t ctrl_a = 1;
constexpr std::uint8_t ctrl_d = 4;
constexpr std::uint8_t ctrl_f = 6;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t enter = 13;
constexpr std::uint8_t ctrl_s = 19;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t line_end[] = {13, 10};

// The line being edited lives in the stream's buffer itself: bytes past its length are
// what is left of earlier lines, and the recall keys bring them back.
struct LineEdit {
    text_stream& stream;
    std::uint16_t length;
    // How far recalling may reach: the previous line with its line end, or as far as typing
    // has gone in this one.
    std::uint16_t recall_limit;
};

void type_byte(LineEdit& line, std::uint8_t byte) {
    if (line.length == max_line_length) return;
    line.stream.buffer[line.length++] = byte;
    if (line.length > line.recall_limit) line.recall_limit = line.length;
    draw_char(byte);
}

// A backspace in the left column does not move, so erasing never goes back up a row:
// characters echoed on an earlier row stay on the screen.
bool erase_one(LineEdit& line) {
    if (line.length == 0) return false;
    draw_char(backspace);
    draw_char(blank_byte);
    draw_char(backspace);
    --line.length;
    return true;
}

void erase_all(LineEdit& line) {
    while (erase_one(line)) {
    }
}

// The previous line's line end stops a recall, so a recall never makes the line longer than
// a line may be.
bool recall_one(LineEdit& line) {
    if (line.length >= line.recall_limit || line.length == max_line_length) return false;
    const std::uint8_t byte = line.stream.buffer[line.length];
    if (byte < first_printable) return false;
    draw_char(byte);
    ++line.length;
    return true;
}

void recall_all(LineEdit& line) {
    while (recall_one(line)) {
    }
}

void end_line(LineEdit& line) {
    for (std::uint8_t byte : line_end) {
        draw_char(byte);
        line.stream.buffer[line.length++] = byte;
    }
    platform::screen_ready();
    line.stream.position = 0;
    line.stream.fill_count = line.length;
}

// Returns whether the key ended the line. Every other code below 32 is ignored.
bool edit(LineEdit& line, std::uint8_t key) {
    if (key >= first_printable) {
        type_byte(line, key);
        return false;
    }
    switch (key) {
        case backspace:
        case ctrl_s:
            erase_one(line);
            return false;
        case escape:
        case ctrl_a:
            erase_all(line);
            return false;
        case ctrl_d:
            recall_one(line);
            return false;
        case ctrl_f:
            recall_all(line);
            return false;
        case enter:
            end_line(line);
            return true;
        default:
            return false;
    }
}

}  // namespace

// The echo of each key reaches the terminal when read_key presents before waiting for the
// next one; the echo of Enter is presented by end_line.
std::uint16_t console_read_line(text_stream& stream) {
    LineEdit line{stream, 0, stream.position};
    do {
        // A key without a character leaves its second code pending; clearing it first makes
        // the editor ignore such a key whole.
        console.pending_scan_code = 0;
    } while (!edit(line, read_key()));
    return 0;
}
