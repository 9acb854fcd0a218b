#pragma once

// The console's key records turned into the keys of a PC keyboard: a character in code page
// 852, or 0 and a PC scan code for a key without a character, each as many times as the
// record's repeat count says. Alt held while digits are typed on the numeric keypad types the
// byte of that number, and Alt with a letter or a digit types no character, as on the PC's
// keyboard. Pure: the caller reads the records.

#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

namespace windows {

struct KeyEvents {
    // The last record's key, still to be handed out `repeats` more times.
    platform::KeyPress key;
    std::uint16_t repeats;
    // Alt is held and keypad digits have been typed: the byte they make so far.
    bool composing;
    std::uint8_t composed;
};

// Takes one key record, down or up.
void take_key_event(KeyEvents& events, const KEY_EVENT_RECORD& record);
// The next key the records gave; false when none is waiting.
bool next_key(KeyEvents& events, platform::KeyPress& key);
// Forgets the keys waiting and an Alt+numpad code under way.
void clear_key_events(KeyEvents& events);

}  // namespace windows
