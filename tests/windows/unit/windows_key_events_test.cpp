// The console's key records as the keys of a PC keyboard: each case a run of records, as the
// console sends them for what was typed, and the keys they give.

#include "windows/key_events.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "support/table_case.h"

namespace {

using windows::KeyEvents;

constexpr DWORD alt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl, so a record with this state can look
// like a Ctrl combination while it carries an ordinary character.
constexpr DWORD alt_gr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
constexpr DWORD ctrl = LEFT_CTRL_PRESSED;
constexpr DWORD shift = SHIFT_PRESSED;
// The grey arrows share scan codes with the keypad: Right is 0x4D, the same as the keypad's 6.
// This flag marks the grey key.
constexpr DWORD enhanced = ENHANCED_KEY;

// A character of 0 stands for a key that types none; such a key can be told only by its virtual
// key, scan code and state.
KEY_EVENT_RECORD press(WORD virtual_key, WORD scan_code, wchar_t character, DWORD state = 0,
                       WORD repeat_count = 1) {
    KEY_EVENT_RECORD record{};
    record.bKeyDown = TRUE;
    record.wRepeatCount = repeat_count;
    record.wVirtualKeyCode = virtual_key;
    record.wVirtualScanCode = scan_code;
    record.uChar.UnicodeChar = character;
    record.dwControlKeyState = state;
    return record;
}

// The record is taken by value, so the press passed in stays as it was and can be used again. The
// character is kept, which matters for Alt, whose release may carry a composed one.
KEY_EVENT_RECORD release(KEY_EVENT_RECORD record) {
    record.bKeyDown = FALSE;
    record.wRepeatCount = 1;
    return record;
}

// Alt held while the keypad's digits are pressed and released, then Alt released, with the
// character the console itself composed (0 where it composes none).
std::vector<KEY_EVENT_RECORD> alt_numpad(std::initializer_list<WORD> digit_scan_codes,
                                         wchar_t composed) {
    std::vector<KEY_EVENT_RECORD> records{press(VK_MENU, 0x38, 0, alt)};
    for (const WORD scan_code : digit_scan_codes) {
        // Each digit has the same virtual key, VK_NUMPAD0, so only the scan code tells 1, 6 and 0
        // apart.
        records.push_back(press(VK_NUMPAD0, scan_code, 0, alt | NUMLOCK_ON));
        // The last record is copied into release() before push_back can move the vector's storage.
        records.push_back(release(records.back()));
    }
    // Alt is already up in this record's state, hence 0 and not alt.
    records.push_back(release(press(VK_MENU, 0x38, composed, 0)));
    return records;
}

// Keypad digits by scan code.
constexpr WORD pad_0 = 0x52, pad_1 = 0x4F, pad_2 = 0x50, pad_5 = 0x4C, pad_6 = 0x4D;

// In the table below a key is either a code with scan code 0 or, for keys without a character,
// code 0 with the scan code.
struct Key {
    std::uint8_t code;
    std::uint8_t scan_code;
    bool operator==(const Key&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Key;
// failures then show both bytes.
void PrintTo(const Key& key, std::ostream* out) {
    table_case::print(out, key.code, key.scan_code);
}

struct RecordCase {
    const char* typed;
    std::vector<KEY_EVENT_RECORD> records;
    std::vector<Key> keys;
};

void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << c.typed;
}

// Feeds the records in order through one KeyEvents and empties it after each record, so a record
// with a repeat count of 3 goes round the inner loop three times. The state outlives the single
// record because an Alt number is spread over many: its digits give no key until Alt is released.
std::vector<Key> keys_of(const std::vector<KEY_EVENT_RECORD>& records) {
    KeyEvents events{};
    std::vector<Key> keys;
    for (const KEY_EVENT_RECORD& record : records) {
        windows::take_key_event(events, record);
        platform::KeyPress key{};
        while (windows::next_key(events, key))
            keys.push_back({key.code, key.scan_code});
    }
    return keys;
}

class KeyRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(KeyRecords, GiveThePcKeys) {
    EXPECT_EQ(keys_of(GetParam().records), GetParam().keys);
}

const KEY_EVENT_RECORD letter_a = press('A', 0x1E, L'a');
const KEY_EVENT_RECORD f1 = press(VK_F1, 0x3B, 0);

INSTANTIATE_TEST_SUITE_P(
    Typed, KeyRecords,
    testing::Values(
        RecordCase{"a, down and up", {letter_a, release(letter_a)}, {{'a', 0}}},
        // The code page's letters, from UTF-16.
        RecordCase{"y acute and s caron",
                   {press('Y', 0x15, L'ý'), press('S', 0x1F, L'š')},
                   {{0xEC, 0}, {0xE7, 0}}},
        RecordCase{"a character the code page lacks", {press(0, 0, L'€')}, {}},
        // The line editor's keys keep their control codes.
        RecordCase{
            "Enter, Esc, Backspace",
            {press(VK_RETURN, 0x1C, 13), press(VK_ESCAPE, 0x01, 27), press(VK_BACK, 0x0E, 8)},
            {{13, 0}, {27, 0}, {8, 0}}},
        RecordCase{"Esc and Enter without their characters, as wine's console may send them",
                   {press(VK_ESCAPE, 0x01, 0), press(VK_RETURN, 0x1C, 0)},
                   {{27, 0}, {13, 0}}},
        RecordCase{"Ctrl-A, Ctrl-S, Ctrl-D, Ctrl-F",
                   {press('A', 0x1E, 1, ctrl), press('S', 0x1F, 19, ctrl),
                    press('D', 0x20, 4, ctrl), press('F', 0x21, 6, ctrl)},
                   {{1, 0}, {19, 0}, {4, 0}, {6, 0}}},
        RecordCase{"AltGr-V, an at sign on a Slovak keyboard",
                   {press('V', 0x2F, L'@', alt_gr)},
                   {{'@', 0}}},
        // Keys without a character: the PC's scan codes.
        RecordCase{"F1, with Shift too",
                   {f1, release(f1), press(VK_F1, 0x3B, 0, shift)},
                   {{0, 59}, {0, 59}}},
        RecordCase{
            "F11 and F12", {press(VK_F11, 0x57, 0), press(VK_F12, 0x58, 0)}, {{0, 133}, {0, 134}}},
        // Alt with a letter or a digit: no character, as on the PC, only the key's code;
        // the digit row has codes of its own. AltGr (Ctrl and Alt) still types.
        RecordCase{
            "Alt-A, Alt-Z and Alt-1 to Alt-0",
            {press('A', 0x1E, L'a', alt), press('Z', 0x15, L'z', alt), press('1', 0x02, L'1', alt),
             press('9', 0x0A, L'9', alt), press('0', 0x0B, L'0', alt)},
            {{0, 0x1E}, {0, 0x15}, {0, 120}, {0, 128}, {0, 129}}},
        RecordCase{"Alt with the key of 2 on a Slovak keyboard, which types l caron",
                   {press('2', 0x03, L'ľ', alt)},
                   {{0, 121}}},
        RecordCase{"Alt-A held, and one with no scan code",
                   {press('A', 0x1E, L'a', alt, 2), press('A', 0, L'a', alt)},
                   {{0, 0x1E}, {0, 0x1E}}},
        RecordCase{"the grey up arrow, with Alt too",
                   {press(VK_UP, 0x48, 0, enhanced), press(VK_UP, 0x48, 0, enhanced | alt)},
                   {{0, 72}, {0, 72}}},
        RecordCase{"Shift-Tab", {press(VK_TAB, 0x0F, 9, shift)}, {{0, 15}}},
        RecordCase{"Shift, Ctrl and Caps Lock alone",
                   {press(VK_SHIFT, 0x2A, 0, shift), press(VK_CONTROL, 0x1D, 0, ctrl),
                    press(VK_CAPITAL, 0x3A, 0)},
                   {}},
        // A key held down: one record with its count.
        RecordCase{"x held for three repeats",
                   {press('X', 0x2D, L'x', 0, 3)},
                   {{'x', 0}, {'x', 0}, {'x', 0}}},
        RecordCase{"Right held for two repeats",
                   {press(VK_RIGHT, 0x4D, 0, enhanced, 2)},
                   {{0, 77}, {0, 77}}},
        // Alt and the keypad: the number's byte in the code page, whatever the console made.
        RecordCase{"Alt 160, composed by the console as its own a acute",
                   alt_numpad({pad_1, pad_6, pad_0}, L'á'),
                   {{0xA0, 0}}},
        RecordCase{"Alt 2 5 6 6: past 255 the byte wraps",
                   alt_numpad({pad_2, pad_5, pad_6, pad_6}, 0),
                   {{6, 0}}},
        RecordCase{"Alt 0 alone types nothing", alt_numpad({pad_0}, 0), {}},
        RecordCase{"Alt released after no digit, with a character the console gives",
                   {release(press(VK_MENU, 0x38, L'ô', 0))},
                   {{0x93, 0}}},
        RecordCase{"Alt released after no digit and no character",
                   {press(VK_MENU, 0x38, 0, alt), release(press(VK_MENU, 0x38, 0, 0))},
                   {}}));

// Clearing is tried in the middle of both kinds of state that outlast a call: repeats not yet
// handed out, and digits typed while Alt is held.
TEST(KeyRecords, ClearingDropsTheRepeatsAndTheAltNumberUnderWay) {
    KeyEvents events{};
    windows::take_key_event(events, press('X', 0x2D, L'x', 0, 5));
    platform::KeyPress key{};
    // One of the five repeats is taken first, so that four are still waiting when the state is
    // cleared.
    ASSERT_TRUE(windows::next_key(events, key));
    windows::clear_key_events(events);
    EXPECT_FALSE(windows::next_key(events, key));
    for (const KEY_EVENT_RECORD& record : alt_numpad({pad_6, pad_5}, 0)) {
        // Only Alt's release matches, as its press has bKeyDown set. By then 6 and 5 have been
        // typed, and without the clearing the release would give code 65.
        if (record.wVirtualKeyCode == VK_MENU && record.bKeyDown == 0)
            windows::clear_key_events(events);
        windows::take_key_event(events, record);
    }
    // The cast prints the code as a number and not as a character.
    EXPECT_FALSE(windows::next_key(events, key)) << "code " << int(key.code);
}

}  // namespace
