#pragma once

// The rules every byte the program sends to its terminal must keep: valid UTF-8 without C1
// code points; of the C0 controls only CR, LF, BS, BEL and ESC; and every ESC the start of
// one of the console's own sequences, in the forms its renderer sends them:
//   CSI row;column H, CSI column G, CSI row d, CSI n A/B/C/D, CSI n S (each parameter left
//   out or 1 and more); CSI J, CSI 0 J or CSI 2 J; SGR with a reset only first and at most
//   one foreground (30-37, 90-97), one background (40-47) and one blink (5, 25), or none of
//   the colours at all; CSI ? 25 h.
// Nothing else: no other escape, no cursor save and restore, no scrolling region, no other
// mode, no queries. The cursor is never addressed, nor moved, outside the terminal's size at
// the time.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct WindowSize {
    int columns = 80;
    int rows = 25;
};

// From `offset` on in the output, the terminal had `size`.
struct SizeChange {
    std::size_t offset = 0;
    WindowSize size;
};

// Human-readable violations, each naming its byte offset; empty when the output is clean.
std::vector<std::string> check_output_hygiene(std::string_view output, WindowSize size);
// The same with the terminal's size changing along the output; the first entry should be at
// offset 0.
std::vector<std::string> check_output_hygiene(std::string_view output,
                                              const std::vector<SizeChange>& sizes);

// A control sequence as ECMA-48 shapes it: ESC [, parameter bytes, intermediate bytes, one
// final byte.
struct ControlSequence {
    char private_marker = 0;  // one of "<=>?" when the parameters start with it
    std::vector<int> parameters;
    bool parameters_well_formed = true;
    std::string intermediates;
    char final_byte = 0;
    std::size_t length = 0;
};

// The control sequence at the start of `text`, which begins with ESC [: parameter bytes
// 0x30-0x3F, intermediate bytes 0x20-0x2F, final byte 0x40-0x7E. Returns no value when the
// sequence is malformed or cut off; `stop` then says where parsing ended.
std::optional<ControlSequence> parse_control_sequence(std::string_view text, std::size_t& stop);

// The printed characters of the output as UTF-8, every control and escape sequence removed.
std::string visible_text(std::string_view output);

}  // namespace harness
