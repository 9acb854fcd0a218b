#include "windows/key_events.h"

#include "terminal/code_page.h"

namespace windows {
namespace {

constexpr std::uint8_t tab = 9;
constexpr std::uint8_t first_printable = 32;

// Keys that the console reports without a character and that the PC's keyboard numbers
// otherwise than the keyboard's own scan code: F11 and F12 came after the PC's first
// keyboards, and Shift-Tab has a code of its own.
constexpr WORD hardware_f11 = 0x57;
constexpr WORD hardware_f12 = 0x58;
constexpr std::uint8_t scan_f11 = 133;
constexpr std::uint8_t scan_f12 = 134;
constexpr std::uint8_t scan_back_tab = 15;
// Alt with the digit row's keys: 1 to 9, then 0.
constexpr std::uint8_t scan_alt_1 = 120;
constexpr std::uint8_t scan_alt_0 = 129;

constexpr DWORD alt_keys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD ctrl_keys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// The keypad's digit keys by scan code, NumLock on or off; the grey keys beside them share
// the codes but are enhanced keys.
int keypad_digit(const KEY_EVENT_RECORD& record) {
    if ((record.dwControlKeyState & ENHANCED_KEY) != 0) return -1;
    switch (record.wVirtualScanCode) {
        case 0x52:
            return 0;
        case 0x4F:
            return 1;
        case 0x50:
            return 2;
        case 0x51:
            return 3;
        case 0x4B:
            return 4;
        case 0x4C:
            return 5;
        case 0x4D:
            return 6;
        case 0x47:
            return 7;
        case 0x48:
            return 8;
        case 0x49:
            return 9;
        default:
            return -1;
    }
}

// Shift, Ctrl, Alt, the locks and the Windows keys change other keys and are no key
// themselves.
bool is_modifier(WORD virtual_key) {
    switch (virtual_key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_LWIN:
        case VK_RWIN:
            return true;
        default:
            return false;
    }
}

// Alt alone, not AltGr (which Windows reports as Ctrl and right Alt together and which types
// characters).
bool alt_alone(DWORD control_state) {
    return (control_state & alt_keys) != 0 && (control_state & ctrl_keys) == 0;
}

void hand_out(KeyEvents& events, platform::KeyPress key, WORD repeat_count) {
    events.key = key;
    events.repeats = repeat_count == 0 ? 1 : repeat_count;
}

// A control character keeps its code (Enter 13, Esc 27, Backspace 8, Ctrl-A 1); anything
// else is looked up in the code page, and a character that it lacks types nothing.
bool character_key(wchar_t character, std::uint8_t& code) {
    if (character < first_printable) {
        code = static_cast<std::uint8_t>(character);
        return true;
    }
    return terminal::code_page_852_byte(static_cast<char32_t>(character), code);
}

// The line editor's keys by their virtual key, for a console that reports one without its
// character (wine's does so for a lone Esc); 0 for any other key.
std::uint8_t editing_key_code(WORD virtual_key) {
    switch (virtual_key) {
        case VK_ESCAPE:
            return 27;
        case VK_RETURN:
            return 13;
        case VK_BACK:
            return 8;
        default:
            return 0;
    }
}

std::uint8_t pc_scan_code(WORD scan_code) {
    if (scan_code == hardware_f11) return scan_f11;
    if (scan_code == hardware_f12) return scan_f12;
    return scan_code > 0xFF ? 0 : static_cast<std::uint8_t>(scan_code);
}

// A letter or a digit of the main keys, by the key's place (its virtual key), whatever the
// keyboard's layout types there.
bool letter_or_digit_key(WORD virtual_key) {
    return (virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9');
}

// Alt with a letter or a digit gave the PC no character, only the key's code: a letter's own
// scan code, the digit row's codes of their own.
std::uint8_t alt_key_scan_code(const KEY_EVENT_RECORD& record) {
    const WORD key = record.wVirtualKeyCode;
    if (key == '0') return scan_alt_0;
    if (key >= '1' && key <= '9') return static_cast<std::uint8_t>(scan_alt_1 + (key - '1'));
    return pc_scan_code(record.wVirtualScanCode);
}

// Alt released after keypad digits: their number's byte. A console that composes the
// character itself reports it on this record too, in its own code page; the byte typed wins.
void take_alt_release(KeyEvents& events, const KEY_EVENT_RECORD& record) {
    if (events.composing) {
        events.composing = false;
        if (events.composed != 0) hand_out(events, {events.composed, 0}, 1);
        return;
    }
    std::uint8_t code = 0;
    if (record.uChar.UnicodeChar != 0 && character_key(record.uChar.UnicodeChar, code))
        hand_out(events, {code, 0}, 1);
}

void take_key_press(KeyEvents& events, const KEY_EVENT_RECORD& record) {
    const int digit = keypad_digit(record);
    if (digit >= 0 && alt_alone(record.dwControlKeyState)) {
        events.composed =
            static_cast<std::uint8_t>((events.composing ? events.composed * 10 : 0) + digit);
        events.composing = true;
        return;
    }
    if (is_modifier(record.wVirtualKeyCode)) return;
    if (alt_alone(record.dwControlKeyState) && letter_or_digit_key(record.wVirtualKeyCode)) {
        const std::uint8_t scan_code = alt_key_scan_code(record);
        if (scan_code != 0) hand_out(events, {0, scan_code}, record.wRepeatCount);
        return;
    }
    const wchar_t character = record.uChar.UnicodeChar;
    if (character == tab && (record.dwControlKeyState & SHIFT_PRESSED) != 0) {
        hand_out(events, {0, scan_back_tab}, record.wRepeatCount);
        return;
    }
    std::uint8_t code = 0;
    if (character != 0) {
        if (character_key(character, code)) hand_out(events, {code, 0}, record.wRepeatCount);
        return;
    }
    code = editing_key_code(record.wVirtualKeyCode);
    if (code != 0) {
        hand_out(events, {code, 0}, record.wRepeatCount);
        return;
    }
    const std::uint8_t scan_code = pc_scan_code(record.wVirtualScanCode);
    if (scan_code != 0) hand_out(events, {0, scan_code}, record.wRepeatCount);
}

}  // namespace

void take_key_event(KeyEvents& events, const KEY_EVENT_RECORD& record) {
    if (record.bKeyDown != 0) {
        take_key_press(events, record);
    } else if (record.wVirtualKeyCode == VK_MENU) {
        take_alt_release(events, record);
    }
}

bool next_key(KeyEvents& events, platform::KeyPress& key) {
    if (events.repeats == 0) return false;
    --events.repeats;
    key = events.key;
    return true;
}

void clear_key_events(KeyEvents& events) {
    events = KeyEvents{};
}

}  // namespace windows
