#include "terminal/keys.h"

#include <algorithm>

#include "terminal/code_page.h"

namespace terminal {

namespace {

using Kind = KeyDecoding::Kind;

constexpr std::uint8_t bell = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t enter = 13;

// Scan codes of the keys a terminal reports by a sequence.
constexpr std::uint8_t scan_home = 71;
constexpr std::uint8_t scan_up = 72;
constexpr std::uint8_t scan_page_up = 73;
constexpr std::uint8_t scan_left = 75;
constexpr std::uint8_t scan_right = 77;
constexpr std::uint8_t scan_end = 79;
constexpr std::uint8_t scan_down = 80;
constexpr std::uint8_t scan_page_down = 81;
constexpr std::uint8_t scan_insert = 82;
constexpr std::uint8_t scan_delete = 83;
constexpr std::uint8_t scan_f1 = 59;
constexpr std::uint8_t scan_f6 = 64;
constexpr std::uint8_t scan_f11 = 133;
constexpr std::uint8_t scan_f12 = 134;
constexpr std::uint8_t scan_back_tab = 15;
// Ctrl-@ (Ctrl-2 on a PC keyboard) has no character; its code 0 must not read as "no key".
constexpr std::uint8_t scan_ctrl_at = 3;

// A parameter past this is no key's; saturating keeps the arithmetic bounded.
constexpr std::uint16_t parameter_ceiling = 9999;

using Inside = SequenceState::Inside;

constexpr SequenceState at_key_start{};

KeyDecoding character_key(std::uint8_t code, std::size_t consumed) {
    return {Kind::key, code, 0, consumed, at_key_start};
}

KeyDecoding scan_key(std::uint8_t scan_code, std::size_t consumed) {
    return {Kind::key, 0, scan_code, consumed, at_key_start};
}

KeyDecoding swallowed(std::size_t consumed, SequenceState after = at_key_start) {
    return {Kind::swallowed, 0, 0, consumed, after};
}

KeyDecoding need_more(SequenceState state = at_key_start) {
    return {Kind::need_more, 0, 0, 0, state};
}

// A prefix that more bytes could still complete: once the wait has run out, every byte of it
// is dropped.
KeyDecoding unfinished(std::size_t length, bool settle) {
    return settle ? swallowed(length) : need_more();
}

// ---- UTF-8 forms -----------------------------------------------------------------------

// What a lead byte says of the well-formed character it starts (no overlong forms, no
// surrogates, nothing past U+10FFFF): its size, 0 for a byte that starts none; the bits it
// holds; the range of the byte after it, the ones after that being 0x80-0xBF.
struct Utf8Lead {
    std::size_t size;
    char32_t bits;
    std::uint8_t low;
    std::uint8_t high;
};

Utf8Lead utf8_lead(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, char32_t{lead & 0x1Fu}, 0x80, 0xBF};
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {3, char32_t{lead & 0x0Fu}, std::uint8_t(lead == 0xE0 ? 0xA0 : 0x80),
                std::uint8_t(lead == 0xED ? 0x9F : 0xBF)};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {4, char32_t{lead & 0x07u}, std::uint8_t(lead == 0xF0 ? 0x90 : 0x80),
                std::uint8_t(lead == 0xF4 ? 0x8F : 0xBF)};
    }
    return {0, 0, 0, 0};
}

// The bytes of the well-formed character at bytes[at]: its size; 0 where the bytes there
// end before it does; 1 for a byte that starts none, or one whose next bytes break it.
std::size_t utf8_character_size(const std::uint8_t* bytes, std::size_t length, std::size_t at) {
    const Utf8Lead lead = utf8_lead(bytes[at]);
    if (lead.size == 0) return 1;
    std::uint8_t low = lead.low;
    std::uint8_t high = lead.high;
    for (std::size_t next = 1; next < lead.size; ++next) {
        if (at + next == length) return 0;
        const std::uint8_t byte = bytes[at + next];
        if (byte < low || byte > high) return 1;
        low = 0x80;
        high = 0xBF;
    }
    return lead.size;
}

// ---- Control sequences -----------------------------------------------------------------

// The parts of a control sequence after its introducer (ESC [ or ESC O): parameter bytes
// 0x30-0x3F, intermediate bytes 0x20-0x2F, one final byte 0x40-0x7E.
struct Sequence {
    enum class Status : std::uint8_t { complete, unfinished, broken };
    Status status;
    // Bytes from the ESC: through the final byte when complete, up to the byte that broke
    // the sequence when broken, all of them when unfinished.
    std::size_t length;
    std::uint8_t final_byte;
    // Only digits and ';': no private marker, sub-parameter or intermediate byte, which no
    // key of a PC keyboard is sent with.
    bool plain;
    std::uint8_t parameter_count;
    // The first two parameters, 0 where left out.
    std::uint16_t parameters[2];
};

bool is_parameter_byte(std::uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate_byte(std::uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
bool is_final_byte(std::uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

void add_parameter_byte(Sequence& sequence, std::uint8_t byte) {
    if (sequence.parameter_count == 0) sequence.parameter_count = 1;
    if (byte == ';') {
        if (sequence.parameter_count < 255) ++sequence.parameter_count;
        return;
    }
    if (byte > '9') {
        sequence.plain = false;
        return;
    }
    if (sequence.parameter_count > 2) return;
    std::uint16_t& value = sequence.parameters[sequence.parameter_count - 1];
    value = static_cast<std::uint16_t>(value * 10 + (byte - '0'));
    if (value > parameter_ceiling) value = parameter_ceiling;
}

// A byte outside the three classes (a control, DEL, anything from 0x80) breaks the sequence:
// what came before it is dropped and the byte is decoded on its own, so an ESC there starts
// the next sequence. A parameter byte after an intermediate one keeps the sequence going
// but spoils it, as a terminal's own parser does.
Sequence parse_sequence(const std::uint8_t* bytes, std::size_t length, std::size_t start) {
    Sequence sequence{Sequence::Status::unfinished, length, 0, true, 0, {0, 0}};
    bool intermediate_seen = false;
    for (std::size_t at = start; at < length; ++at) {
        const std::uint8_t byte = bytes[at];
        if (is_parameter_byte(byte) && !intermediate_seen) {
            add_parameter_byte(sequence, byte);
        } else if (is_parameter_byte(byte) || is_intermediate_byte(byte)) {
            intermediate_seen = true;
            sequence.plain = false;
        } else if (is_final_byte(byte)) {
            sequence.status = Sequence::Status::complete;
            sequence.length = at + 1;
            sequence.final_byte = byte;
            return sequence;
        } else {
            sequence.status = Sequence::Status::broken;
            sequence.length = at;
            return sequence;
        }
    }
    return sequence;
}

// The rest of a control sequence too long to be a key, its start already consumed: up to its
// final byte, or up to the byte that breaks it. Bytes that may still continue it are taken
// as they come, so that it needs no room of its own.
KeyDecoding skip_control_sequence(const std::uint8_t* bytes, std::size_t length, bool settle) {
    for (std::size_t at = 0; at < length; ++at) {
        const std::uint8_t byte = bytes[at];
        if (is_final_byte(byte)) return swallowed(at + 1);
        if (!is_parameter_byte(byte) && !is_intermediate_byte(byte)) return swallowed(at);
    }
    if (settle) return swallowed(length);
    if (length == 0) return need_more({Inside::control_sequence});
    return swallowed(length, {Inside::control_sequence});
}

// What both introducers ask of a sequence before looking at its final byte: plain, and no
// longer than a key's.
bool may_be_key(const Sequence& sequence) {
    return sequence.plain && sequence.length <= longest_key_sequence;
}

// Shift, Alt, Ctrl and Meta in any mix (xterm's 1 + a bit each) name the same PC key.
bool is_modifier(std::uint16_t parameter) {
    return parameter >= 1 && parameter <= 16;
}

// No parameters, or "1;modifier" as xterm sends a modified key.
bool is_unmodified_or_modified(const Sequence& sequence) {
    if (sequence.parameter_count == 0) return true;
    return sequence.parameter_count == 2 && sequence.parameters[0] <= 1 &&
           is_modifier(sequence.parameters[1]);
}

// The finals shared by both introducers: arrows, Home, End.
std::uint8_t cursor_key_scan_code(std::uint8_t final_byte) {
    switch (final_byte) {
        case 'A':
            return scan_up;
        case 'B':
            return scan_down;
        case 'C':
            return scan_right;
        case 'D':
            return scan_left;
        case 'H':
            return scan_home;
        case 'F':
            return scan_end;
        default:
            return 0;
    }
}

// F1-F4: SS3 P to S, and CSI 1;m P to S when modified.
std::uint8_t function_key_scan_code(std::uint8_t final_byte) {
    if (final_byte >= 'P' && final_byte <= 'S') return scan_f1 + (final_byte - 'P');
    return 0;
}

// The keys sent as "CSI n ~" (VT220 style, also by the Linux console and rxvt).
std::uint8_t tilde_key_scan_code(std::uint16_t number) {
    switch (number) {
        case 1:
        case 7:
            return scan_home;
        case 2:
            return scan_insert;
        case 3:
            return scan_delete;
        case 4:
        case 8:
            return scan_end;
        case 5:
            return scan_page_up;
        case 6:
            return scan_page_down;
        case 23:
            return scan_f11;
        case 24:
            return scan_f12;
        default:
            break;
    }
    if (number >= 11 && number <= 15) return scan_f1 + (number - 11);
    if (number >= 17 && number <= 21) return scan_f6 + (number - 17);
    return 0;
}

// 0 for every sequence that is no key: cursor-position reports, device attributes, paste
// markers, focus events, mouse reports in the SGR form and whatever else a terminal may send.
std::uint8_t csi_key_scan_code(const Sequence& sequence) {
    if (!may_be_key(sequence)) return 0;
    const std::uint8_t final_byte = sequence.final_byte;
    if (final_byte == '~') {
        const bool modified = sequence.parameter_count == 2 && is_modifier(sequence.parameters[1]);
        if (sequence.parameter_count != 1 && !modified) return 0;
        return tilde_key_scan_code(sequence.parameters[0]);
    }
    if (final_byte == 'Z') return sequence.parameter_count == 0 ? scan_back_tab : 0;
    if (!is_unmodified_or_modified(sequence)) return 0;
    // A modified F3, "CSI 1;m R", cannot be told from a cursor-position report at row 1,
    // which must never become a key: every R is a report.
    if (final_byte == 'R') return 0;
    const std::uint8_t scan_code = cursor_key_scan_code(final_byte);
    return scan_code != 0 ? scan_code : function_key_scan_code(final_byte);
}

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
KeyDecoding decode_linux_function_key(const std::uint8_t* bytes, std::size_t length, bool settle) {
    constexpr std::size_t size = 4;
    if (length < size) return unfinished(length, settle);
    const std::uint8_t letter = bytes[size - 1];
    if (letter >= 'A' && letter <= 'E') return scan_key(scan_f1 + (letter - 'A'), size);
    if (is_intermediate_byte(letter) || is_parameter_byte(letter) || is_final_byte(letter))
        return swallowed(size);
    return swallowed(size - 1);
}

// A mouse report in the old form, ESC [ M and three characters (button, column, row). A
// terminal sends it whenever a program before this one left mouse tracking on. Each is one
// byte of 32 and more, or anything at all where a position is past what a byte can say; in
// xterm's UTF-8 form (mode 1005) a position past 95 is one UTF-8 character of two bytes,
// and the typed bytes of any other character set reach the decoder as UTF-8 too. So each
// is a well-formed UTF-8 character where its bytes make one, and a byte alone otherwise.
KeyDecoding decode_old_mouse_report(const std::uint8_t* bytes, std::size_t length, bool settle) {
    constexpr int characters = 3;
    std::size_t end = 3;
    for (int character = 0; character < characters; ++character) {
        const std::size_t size = end < length ? utf8_character_size(bytes, length, end) : 0;
        if (size == 0) return unfinished(length, settle);
        end += size;
    }
    return swallowed(end);
}

// A sequence not yet complete waits for the rest (or is settled as it stands); one too long
// to be a key is taken as far as it goes and skipped from there on; a broken one is
// swallowed up to the byte that broke it.
KeyDecoding incomplete_sequence(const Sequence& sequence, std::size_t length, bool settle) {
    if (sequence.status == Sequence::Status::broken) return swallowed(sequence.length);
    if (settle) return swallowed(length);
    if (length >= longest_key_sequence) return swallowed(length, {Inside::control_sequence});
    return need_more();
}

KeyDecoding decode_csi(const std::uint8_t* bytes, std::size_t length, bool settle) {
    if (length > 2 && bytes[2] == 'M') return decode_old_mouse_report(bytes, length, settle);
    const Sequence sequence = parse_sequence(bytes, length, 2);
    if (sequence.status != Sequence::Status::complete)
        return incomplete_sequence(sequence, length, settle);
    if (sequence.final_byte == '[' && sequence.length == 3)
        return decode_linux_function_key(bytes, length, settle);
    const std::uint8_t scan_code = csi_key_scan_code(sequence);
    return scan_code != 0 ? scan_key(scan_code, sequence.length) : swallowed(sequence.length);
}

// The numeric keypad in application mode, which some terminals start in: SS3 M is Enter,
// SS3 j to y and X the operators, digits and "=".
std::uint8_t keypad_character(std::uint8_t final_byte) {
    constexpr char keypad[] = "*+,-./0123456789";
    if (final_byte == 'M') return enter;
    if (final_byte == 'X') return '=';
    if (final_byte >= 'j' && final_byte <= 'y')
        return static_cast<std::uint8_t>(keypad[final_byte - 'j']);
    return 0;
}

KeyDecoding decode_ss3(const std::uint8_t* bytes, std::size_t length, bool settle) {
    const Sequence sequence = parse_sequence(bytes, length, 2);
    if (sequence.status != Sequence::Status::complete)
        return incomplete_sequence(sequence, length, settle);
    if (!may_be_key(sequence)) return swallowed(sequence.length);
    const std::uint8_t final_byte = sequence.final_byte;
    if (sequence.parameter_count == 0) {
        const std::uint8_t code = keypad_character(final_byte);
        if (code != 0) return character_key(code, sequence.length);
    }
    // Some terminals put the modifier alone in front of the final: ESC O 2 P.
    const bool modifier_alone =
        sequence.parameter_count == 1 && is_modifier(sequence.parameters[0]);
    if (!modifier_alone && !is_unmodified_or_modified(sequence)) return swallowed(sequence.length);
    std::uint8_t scan_code = cursor_key_scan_code(final_byte);
    if (scan_code == 0) scan_code = function_key_scan_code(final_byte);
    return scan_code != 0 ? scan_key(scan_code, sequence.length) : swallowed(sequence.length);
}

// ---- Strings ---------------------------------------------------------------------------

// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and ESC X (SOS) open a string: a window
// title, a colour or a setting reported back, a terminal's own data.
bool opens_string(std::uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

// The body of a string from bytes[from]: up to BEL or ST (ESC \); an ESC before anything
// else ends the string there and starts what follows, as in a terminal's own parser. The
// body is taken as it comes, all but an ESC at the very end, whose next byte decides, so a
// string of any length needs no room: only that the bytes stand inside one is kept.
KeyDecoding skip_string(const std::uint8_t* bytes, std::size_t length, std::size_t from,
                        bool settle) {
    constexpr SequenceState inside{Inside::string};
    for (std::size_t at = from; at < length; ++at) {
        if (bytes[at] == bell) return swallowed(at + 1);
        if (bytes[at] != escape) continue;
        if (at + 1 == length) {
            if (settle) return swallowed(length);
            return at == 0 ? need_more(inside) : swallowed(at, inside);
        }
        return swallowed(bytes[at + 1] == '\\' ? at + 2 : at);
    }
    if (settle) return swallowed(length);
    if (length == 0) return need_more(inside);
    return swallowed(length, inside);
}

// Only "[" and "O" after an ESC start a key's sequence, and the string openers a string. Any
// other byte (Alt-x arrives as ESC x) leaves the ESC a key of its own, the line editor's
// erase-all, and is decoded as the next key: keys typed ahead, Esc then x, arrive in one read
// exactly like Alt-x, and the user who pressed Esc must get the erase.
KeyDecoding decode_escape(const std::uint8_t* bytes, std::size_t length, bool settle) {
    if (length == 1) return settle ? character_key(escape, 1) : need_more();
    if (bytes[1] == '[') return decode_csi(bytes, length, settle);
    if (bytes[1] == 'O') return decode_ss3(bytes, length, settle);
    if (opens_string(bytes[1])) return skip_string(bytes, length, 2, settle);
    return character_key(escape, 1);
}

// ---- UTF-8 -----------------------------------------------------------------------------

// The well-formed sequences only. An ill-formed one is dropped up to the byte that cannot
// continue it, which is decoded afresh; a character the code page lacks is dropped whole.
KeyDecoding decode_utf8(const std::uint8_t* bytes, std::size_t length, bool settle) {
    const Utf8Lead lead = utf8_lead(bytes[0]);
    if (lead.size == 0) return swallowed(1);
    char32_t code_point = lead.bits;
    std::uint8_t low = lead.low;
    std::uint8_t high = lead.high;
    for (std::size_t at = 1; at < lead.size; ++at) {
        if (at == length) return unfinished(length, settle);
        const std::uint8_t byte = bytes[at];
        if (byte < low || byte > high) return swallowed(at);
        code_point = (code_point << 6) | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    std::uint8_t code = 0;
    if (!code_page_852_byte(code_point, code)) return swallowed(lead.size);
    return character_key(code, lead.size);
}

// ---- Single bytes ----------------------------------------------------------------------

// An erase character of NUL or from 0x80 up means none (the values that disable a
// terminal's special characters); Enter and Esc keep their own meaning whatever it says.
bool is_erase_character(std::uint8_t byte, std::uint8_t erase_character) {
    if (erase_character == 0 || erase_character >= 0x80) return false;
    if (erase_character == enter || erase_character == escape) return false;
    return byte == erase_character;
}

}  // namespace

KeyDecoding decode_key(const std::uint8_t* bytes, std::size_t length, SequenceState state,
                       std::uint8_t erase_character, bool settle) {
    if (state.inside != Inside::nothing) {
        const KeyDecoding rest = state.inside == Inside::control_sequence
                                     ? skip_control_sequence(bytes, length, settle)
                                     : skip_string(bytes, length, 0, settle);
        // A sequence that ends before the first byte here leaves that byte to start afresh.
        if (rest.kind == Kind::need_more || rest.consumed > 0) return rest;
    }
    if (length == 0) return need_more();
    const std::uint8_t first = bytes[0];
    if (first == escape) return decode_escape(bytes, length, settle);
    if (first == backspace || is_erase_character(first, erase_character))
        return character_key(backspace, 1);
    if (first == 0) return scan_key(scan_ctrl_at, 1);
    if (first < 0x80) return character_key(first, 1);
    return decode_utf8(bytes, length, settle);
}

}  // namespace terminal
