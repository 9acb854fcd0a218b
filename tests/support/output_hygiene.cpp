/*
 * Walks captured terminal output from front to back and reports whatever falls outside a small set
 * of characters and control sequences, while a model cursor tells whether moves stay inside the
 * window. The run loop chooses a handler by the byte at the current position, and each handler
 * moves that position past what it judged, so malformed input cannot stall it. Control sequences
 * are first split by parse_control_sequence and then judged by their final byte. visible_text uses
 * the same parser for the opposite purpose: it drops the sequences and keeps the printed text.
 */
#include "support/output_hygiene.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "support/pty_utf8.h"

namespace harness {

// The first two bytes are taken to be ESC [ without a check. For ESC [ 2 ; 5 H the parameters
// become 2 and 5, `stop` is 5, the index of the H, and the length is 6.
std::optional<ControlSequence> parse_control_sequence(std::string_view text, std::size_t& stop) {
    ControlSequence sequence;
    std::size_t i = 2;
    std::string parameter_bytes;
    while (i < text.size() && text[i] >= 0x30 && text[i] <= 0x3F)
        parameter_bytes += text[i++];
    while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F)
        sequence.intermediates += text[i++];
    stop = i;
    // Here `stop` equals the text's size, which is how a caller tells a sequence cut off from a
    // malformed one.
    if (i >= text.size()) return std::nullopt;
    const char final_byte = text[i];
    if (final_byte < 0x40 || final_byte > 0x7E) return std::nullopt;
    sequence.final_byte = final_byte;
    sequence.length = i + 1;

    std::string_view digits = parameter_bytes;
    // A marker counts only as the first parameter byte; one further on makes the parameters
    // malformed below.
    if (!digits.empty() && std::string_view("<=>?").find(digits[0]) != std::string_view::npos) {
        sequence.private_marker = digits[0];
        digits.remove_prefix(1);
    }
    int value = -1;  // -1: a parameter left out
    for (char c : digits) {
        if (c >= '0' && c <= '9') {
            // The cap keeps the multiplication within int: a long run of digits stays at 1000000
            // instead of overflowing. The first digit starts from 0 rather than from the -1 of an
            // omitted parameter.
            value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 1000000);
        } else if (c == ';') {
            // Each semicolon closes a parameter, even an empty one: ";5" gives -1 and 5, and "5;"
            // gives 5 and -1.
            sequence.parameters.push_back(value);
            value = -1;
        } else {
            sequence.parameters_well_formed = false;  // ':' sub-parameters, markers inside
        }
    }
    // The last parameter has no semicolon to close it. With no digits or semicolons at all the
    // list stays empty, rather than holding one omitted parameter.
    if (!digits.empty()) sequence.parameters.push_back(value);
    return sequence;
}

namespace {

// Violations beyond this many are only counted: 43 of them give 40 messages and a last line "...
// and 3 more".
constexpr std::size_t violation_limit = 40;

// The colours of the PC palette through the terminal's eight and their bright foregrounds,
// the blink on and off, and the reset that starts a whole pen. Nothing else: no bold, no
// default colours, no bright backgrounds.
enum class SgrPart { reset, foreground, background, blink, none };

SgrPart sgr_part(int p) {
    if (p == 0) return SgrPart::reset;
    if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) return SgrPart::foreground;
    if (p >= 40 && p <= 47) return SgrPart::background;
    if (p == 5 || p == 25) return SgrPart::blink;
    return SgrPart::none;
}

class HygieneChecker {
  public:
    HygieneChecker(std::string_view output, const std::vector<SizeChange>& sizes)
        : output_(output), sizes_(sizes) {
        // A default entry, 80x25 from offset 0, stands in for an empty list, so front() below has
        // something to return.
        if (sizes_.empty()) sizes_.push_back({});
        size_ = sizes_.front().size;
    }

    // Size changes are applied before the byte at their offset is judged. The violations are moved
    // out at the end, so a checker serves for one run only.
    std::vector<std::string> run() {
        while (position_ < output_.size()) {
            apply_size_changes();
            const auto byte = static_cast<unsigned char>(output_[position_]);
            if (byte == 0x1B) {
                check_escape();
            } else if (byte < 0x20) {
                check_c0(byte);
            } else if (byte == 0x7F) {
                report("DEL (0x7F) sent raw: a content byte reached the terminal as a control");
                ++position_;
            } else {
                check_character();
            }
        }
        if (dropped_ > 0) {
            violations_.push_back("... and " + std::to_string(dropped_) + " more");
        }
        return std::move(violations_);
    }

  private:
    // The message takes its offset from position_, so handlers must report before they move past
    // the offending bytes.
    void report(const std::string& what) {
        if (violations_.size() >= violation_limit) {
            ++dropped_;
            return;
        }
        violations_.push_back("offset " + std::to_string(position_) + ": " + what);
    }

    void apply_size_changes() {
        // A loop, because one character or sequence may span the offsets of several changes. The
        // entries must be in ascending order of offset: a later one waits behind those before it.
        while (next_size_ < sizes_.size() && sizes_[next_size_].offset <= position_) {
            size_ = sizes_[next_size_++].size;
            // A smaller window pulls the cursor to its edge; a larger one leaves it where it is.
            column_ = std::min(column_, size_.columns);
            row_ = std::min(row_, size_.rows);
            pending_wrap_ = false;
        }
    }

    void check_c0(unsigned char byte) {
        switch (byte) {
            case 0x07:
                break;
            case 0x08:
                column_ = std::max(1, column_ - 1);
                pending_wrap_ = false;
                break;
            case 0x0A:
                // LF keeps the column. On the last row the cursor stays put, as the terminal
                // scrolls instead.
                row_ = std::min(size_.rows, row_ + 1);
                pending_wrap_ = false;
                break;
            case 0x0D:
                column_ = 1;
                pending_wrap_ = false;
                break;
            default: {
                char text[64];
                std::snprintf(text, sizeof text, "C0 control 0x%02X is not one the console sends",
                              byte);
                report(text);
            }
        }
        ++position_;
    }

    void check_character() {
        const Utf8Step step = decode_utf8_step(output_.substr(position_));
        if (step.length == 0) {
            char text[96];
            std::snprintf(text, sizeof text, "%s UTF-8 (byte 0x%02X)",
                          step.truncated ? "truncated" : "invalid",
                          static_cast<unsigned char>(output_[position_]));
            report(text);
            // Skipping a single byte lets decoding pick up again at the next valid character. The
            // model cursor does not move for the bad byte.
            ++position_;
            return;
        }
        // These are valid UTF-8, so decoding alone does not catch them: U+009B arrives as the
        // bytes C2 9B, yet a terminal may take it as the start of a control sequence.
        if (step.code_point >= 0x80 && step.code_point <= 0x9F) {
            char text[64];
            std::snprintf(text, sizeof text, "C1 control U+%04X",
                          static_cast<unsigned>(step.code_point));
            report(text);
        }
        advance_for_character();
        position_ += step.length;
    }

    // Wrapping is deferred: a character in the last column leaves the cursor there, and only the
    // next one moves to a new row. In 80 columns, the 80th character leaves column 80 with the
    // wrap pending; the 81st is printed in column 1 of the next row and leaves the cursor in
    // column 2. Each character counts as one cell.
    void advance_for_character() {
        if (pending_wrap_) {
            column_ = 1;
            row_ = std::min(size_.rows, row_ + 1);
            pending_wrap_ = false;
        }
        if (column_ >= size_.columns) {
            pending_wrap_ = true;
        } else {
            ++column_;
        }
    }

    // The console sends no escape sequence but control sequences: no cursor save and
    // restore, no character set designation, no keypad modes.
    void check_escape() {
        if (position_ + 1 >= output_.size()) {
            report("ESC at the very end of the output");
            ++position_;
            return;
        }
        const char kind = output_[position_ + 1];
        if (kind == '[') {
            check_control_sequence();
            return;
        }
        char text[64];
        std::snprintf(text, sizeof text, "escape ESC 0x%02X is not one the console sends",
                      static_cast<unsigned char>(kind));
        report(text);
        // Only ESC and the byte after it are skipped; anything following is judged as ordinary
        // output.
        position_ += 2;
    }

    void check_control_sequence() {
        std::size_t stop = 0;
        const std::optional<ControlSequence> parsed =
            parse_control_sequence(output_.substr(position_), stop);
        if (!parsed) {
            report(position_ + stop >= output_.size()
                       ? "control sequence cut off at the end of the output"
                       : "malformed control sequence: " +
                             printable(output_.substr(position_, stop + 1)));
            // The byte that broke the sequence is not skipped, so the run loop judges it in its
            // own right: an LF inside a sequence still moves the cursor.
            position_ += std::max<std::size_t>(stop, 2);
            return;
        }
        const ControlSequence& sequence = *parsed;
        if (!sequence.parameters_well_formed) {
            report("control sequence with malformed parameters: " +
                   printable(output_.substr(position_, sequence.length)));
        } else {
            check_sequence_effect(sequence);
        }
        position_ += sequence.length;
    }

    // Control and non-ASCII bytes are spelled out, so that a violation message cannot itself act
    // on the terminal it is printed to.
    static std::string printable(std::string_view bytes) {
        std::string out;
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            if (b == 0x1B) {
                out += "ESC";
            } else if (b < 0x20 || b >= 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                out += hex;
            } else {
                out += c;
            }
        }
        return out;
    }

    // A parameter left out and one beyond the list both give `omitted`; an explicit 0 comes back
    // as 0.
    static int parameter(const ControlSequence& sequence, std::size_t index, int omitted) {
        if (index >= sequence.parameters.size() || sequence.parameters[index] < 0) return omitted;
        return sequence.parameters[index];
    }

    std::string describe(const ControlSequence& sequence) const {
        return printable(output_.substr(position_, sequence.length));
    }

    void not_sent(const ControlSequence& sequence) {
        report("control sequence not one the console sends: " + describe(sequence));
    }

    // Positions and counts as the console sends them: at most `most` parameters, each left
    // out (meaning 1) or 1 and more. A 0 would be a position counted from 0 or a motion of
    // nothing, which terminals take as 1.
    bool counts_fit(const ControlSequence& sequence, std::size_t most) {
        if (sequence.parameters.size() > most) {
            report("too many parameters: " + describe(sequence));
            return false;
        }
        for (int p : sequence.parameters) {
            // Only a written 0 is caught; a parameter left out is stored as -1 and passes.
            if (p == 0) {
                report("a parameter 0 where the console sends 1 or more: " + describe(sequence));
                return false;
            }
        }
        return true;
    }

    void place(int column, int row, const ControlSequence& sequence) {
        if (column > size_.columns || row > size_.rows) {
            report("cursor addressed outside the " + std::to_string(size_.columns) + "x" +
                   std::to_string(size_.rows) + " terminal: " + describe(sequence) + " to (" +
                   std::to_string(column) + "," + std::to_string(row) + ")");
        }
        // No lower bound is needed: counts_fit has turned away zeros, and omitted values have
        // become 1. Clamping to the window lets the moves that follow be judged from a possible
        // position.
        column_ = std::min(column, size_.columns);
        row_ = std::min(row, size_.rows);
        known_ = true;
        pending_wrap_ = false;
    }

    // From column 78 of 80, a move of 5 to the right would reach 83: it is reported, and the model
    // cursor stops at 80. While the position is not yet known the cursor moves just the same, but
    // nothing is reported.
    void move_relative(int columns, int rows, const ControlSequence& sequence) {
        const int column = column_ + columns;
        const int row = row_ + rows;
        if (known_ && (column < 1 || column > size_.columns || row < 1 || row > size_.rows)) {
            report("relative cursor move leaves the " + std::to_string(size_.columns) + "x" +
                   std::to_string(size_.rows) + " terminal: " + describe(sequence) + " from (" +
                   std::to_string(column_) + "," + std::to_string(row_) + ")");
        }
        column_ = std::clamp(column, 1, size_.columns);
        row_ = std::clamp(row, 1, size_.rows);
        pending_wrap_ = false;
    }

    // The renderer's repertoire: CUP, CHA, VPA, the four relative moves, SU, ED and SGR, all
    // without private markers or intermediates; and DECTCEM's show.
    void check_sequence_effect(const ControlSequence& sequence) {
        if (sequence.private_marker == '?' && sequence.intermediates.empty()) {
            check_private_mode(sequence);
            return;
        }
        if (sequence.private_marker != 0 || !sequence.intermediates.empty()) {
            not_sent(sequence);
            return;
        }
        const int count = parameter(sequence, 0, 1);
        switch (sequence.final_byte) {
            case 'H':
                // The sequence gives the row first and the column second, while place takes the
                // column first.
                if (counts_fit(sequence, 2))
                    place(parameter(sequence, 1, 1), parameter(sequence, 0, 1), sequence);
                break;
            case 'G':
                if (counts_fit(sequence, 1)) place(count, row_, sequence);
                break;
            case 'd':
                if (counts_fit(sequence, 1)) place(column_, count, sequence);
                break;
            case 'A':
                if (counts_fit(sequence, 1)) move_relative(0, -count, sequence);
                break;
            case 'B':
                if (counts_fit(sequence, 1)) move_relative(0, count, sequence);
                break;
            case 'C':
                if (counts_fit(sequence, 1)) move_relative(count, 0, sequence);
                break;
            case 'D':
                if (counts_fit(sequence, 1)) move_relative(-count, 0, sequence);
                break;
            case 'S':
                // Scrolling moves the contents and not the cursor, so only the form of the
                // parameter is checked.
                counts_fit(sequence, 1);
                break;
            case 'J':
                check_erase(sequence);
                break;
            case 'm':
                check_sgr(sequence);
                break;
            default:
                not_sent(sequence);
        }
    }

    // The whole screen, or from the cursor to its end; never the part above the cursor, nor
    // the scrollback.
    void check_erase(const ControlSequence& sequence) {
        // An omitted parameter means 0 here, from the cursor to the end, and not the 1 of the
        // moves.
        const int extent = parameter(sequence, 0, 0);
        if (sequence.parameters.size() > 1 || (extent != 0 && extent != 2))
            report("erase not one the console sends: " + describe(sequence));
    }

    // A pen as the console sets it: a reset only first, then at most one foreground, one
    // background and one blink. Without colours (NO_COLOR) only the reset and the blink.
    void check_sgr(const ControlSequence& sequence) {
        // Indexed by SgrPart, whose first four values are the parts of a pen. `none` would fall
        // outside the array, so it is dealt with before any access.
        bool seen[4] = {};
        // ESC [ m has no parameters but still means a reset, so the loop runs once and reads the
        // omitted value as 0.
        const std::size_t count = std::max<std::size_t>(1, sequence.parameters.size());
        for (std::size_t i = 0; i < count; ++i) {
            const int p = parameter(sequence, i, 0);
            const SgrPart part = sgr_part(p);
            if (part == SgrPart::none) {
                report("SGR parameter " + std::to_string(p) +
                       " is not one of the console's colours: " + describe(sequence));
            } else if (part == SgrPart::reset && i > 0) {
                report("SGR reset after other parameters: " + describe(sequence));
            } else if (seen[static_cast<int>(part)]) {
                // For example 0;31;44 passes, whereas 31;92 is reported because both set the
                // foreground.
                report("SGR sets the same part of the pen twice: " + describe(sequence));
            } else {
                seen[static_cast<int>(part)] = true;
            }
        }
    }

    // Only the cursor shown again, on the way out.
    void check_private_mode(const ControlSequence& sequence) {
        if (sequence.final_byte != 'h') {
            not_sent(sequence);
            return;
        }
        // At least one pass, so that ESC [ ? h without a mode is read as mode 0 and reported.
        for (std::size_t i = 0; i < std::max<std::size_t>(1, sequence.parameters.size()); ++i) {
            const int p = parameter(sequence, i, 0);
            if (p != 25)
                report("mode " + std::to_string(p) +
                       " not one the console sets: " + describe(sequence));
        }
    }

    // Only a view: the output must outlive the checker. The sizes are copied, since the
    // constructor may have to add an entry.
    std::string_view output_;
    std::vector<SizeChange> sizes_;
    std::size_t next_size_ = 0;
    WindowSize size_;
    std::size_t position_ = 0;
    // Where the terminal's cursor stands, as far as this output tells; relative moves are
    // judged only once an absolute position has made it known.
    int column_ = 1;
    int row_ = 1;
    bool known_ = false;
    bool pending_wrap_ = false;
    std::vector<std::string> violations_;
    std::size_t dropped_ = 0;
};

}  // namespace

std::vector<std::string> check_output_hygiene(std::string_view output, WindowSize size) {
    return check_output_hygiene(output, std::vector<SizeChange>{{0, size}});
}

std::vector<std::string> check_output_hygiene(std::string_view output,
                                              const std::vector<SizeChange>& sizes) {
    return HygieneChecker(output, sizes).run();
}

// Malformed input is skipped silently here, not reported. Line ends are dropped without a
// replacement, so text from separate rows runs together.
std::string visible_text(std::string_view output) {
    std::string text;
    std::size_t i = 0;
    while (i < output.size()) {
        const auto byte = static_cast<unsigned char>(output[i]);
        if (byte == 0x1B && i + 1 < output.size() && output[i + 1] == '[') {
            std::size_t stop = 0;
            const auto sequence = parse_control_sequence(output.substr(i), stop);
            i += sequence ? sequence->length : std::max<std::size_t>(stop, 2);
        } else if (byte == 0x1B) {
            // ESC ( is followed by a byte naming a character set, so three bytes go; other escapes
            // lose two. The index may pass the end of the output, which just ends the loop.
            i += (i + 1 < output.size() && output[i + 1] == '(') ? 3 : 2;
        } else if (byte < 0x20 || byte == 0x7F) {
            ++i;
        } else {
            const Utf8Step step = decode_utf8_step(output.substr(i));
            // An invalid byte is dropped on its own, and decoding resumes at the one after it.
            const std::size_t length = step.length == 0 ? 1 : step.length;
            if (step.length > 0) text.append(output.substr(i, length));
            i += length;
        }
    }
    return text;
}

}  // namespace harness
