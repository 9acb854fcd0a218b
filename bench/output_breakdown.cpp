/*
 * Walks through terminal output from start to end, splitting it into characters and escape
 * sequences, and adds each one's length to the tally of its class. Escape sequences are measured
 * and classed by a helper built on the test harness's parser; everything else is classed by its
 * first byte. Each step moves on by at least one byte, so malformed or cut-off output cannot stall
 * the walk.
 */
#include "output_breakdown.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "support/output_hygiene.h"

namespace bench {

namespace {

// Unscoped, so that a class can index the names and tallies directly. The names below follow this
// order, and `count` must stay last because it sizes both.
enum Class : std::size_t {
    text,
    line_control,
    placement,
    motion,
    repeat,
    colour,
    erase,
    other,
    count
};

const char* const class_names[count] = {
    "text",   "CR/LF/BS", "cursor placement", "cursor motion", "REP",
    "colour", "erase",    "other sequences"};

Class class_of(const harness::ControlSequence& sequence) {
    // A private marker changes what a final byte means, so sequences such as ESC[?25h are set
    // apart before the final byte is looked at.
    if (sequence.private_marker != 0 || !sequence.intermediates.empty()) return other;
    const char final_byte = sequence.final_byte;
    if (final_byte == 'H' || final_byte == 'f') return placement;
    if (final_byte == 'b') return repeat;
    if (std::strchr("ABCDEFGdae`", final_byte) != nullptr) return motion;
    if (final_byte == 'm') return colour;
    if (final_byte == 'J' || final_byte == 'K' || final_byte == 'X') return erase;
    return other;
}

// The length of the escape sequence at the start of `rest` (ESC included) and its class, read
// by the parser the end-to-end tests check the output with.
std::size_t escape_length(std::string_view rest, Class& kind) {
    kind = other;
    // A lone ESC at the very end counts as one byte of the class `other`.
    if (rest.size() < 2) return rest.size();
    if (rest[1] != '[') return 2;
    std::size_t stop = 0;
    const auto sequence = harness::parse_control_sequence(rest, stop);
    // When parsing fails, at least the ESC and the bracket are consumed, and the class stays
    // `other`.
    if (!sequence) return std::max<std::size_t>(stop, 2);
    kind = class_of(*sequence);
    return sequence->length;
}

bool is_utf8_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::vector<ByteClass> break_down_output(const std::string& bytes) {
    std::vector<ByteClass> classes(count);
    for (std::size_t k = 0; k < count; ++k)
        classes[k].name = class_names[k];
    for (std::size_t i = 0; i < bytes.size();) {
        const char byte = bytes[i];
        Class kind = text;
        std::size_t length = 1;
        if (byte == '\x1b') {
            length = escape_length(std::string_view(bytes).substr(i), kind);
        } else if (byte == '\r' || byte == '\n' || byte == '\b') {
            kind = line_control;
        } else if (static_cast<unsigned char>(byte) < 0x20) {
            kind = other;
        } else {
            // A multi-byte character counts once: "┌" is three bytes in UTF-8, so it adds 3 to the
            // bytes and 1 to the sequences.
            while (i + length < bytes.size() && is_utf8_continuation(bytes[i + length]))
                ++length;
        }
        classes[kind].bytes += length;
        ++classes[kind].sequences;
        i += length;
    }
    return classes;
}

}  // namespace bench

namespace bench {

// Counts the REP sequences themselves, not the characters they repeat.
std::size_t repeat_sequences(const std::string& bytes) {
    return break_down_output(bytes)[repeat].sequences;
}

}  // namespace bench
