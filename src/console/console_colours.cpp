/*
 * Packs colours into the console's one attribute byte, each setter keeping the bits of the other.
 */
#include "console/console.h"

namespace {

constexpr std::uint8_t foreground_bits = 0x0F;
constexpr std::uint8_t background_bits = 0x70;
constexpr std::uint8_t blink_bit = 0x80;

}  // namespace

// Colours from 16 up blink: 128 plus a colour is that colour blinking.
void set_foreground(std::uint8_t colour) {
    // Over an attribute of 0x17, colour 132 gives 0x94; a colour below 16 clears blink.
    const std::uint8_t blink = colour > foreground_bits ? blink_bit : 0;
    console.text_attribute = static_cast<std::uint8_t>((console.text_attribute & background_bits) |
                                                       (colour & foreground_bits) | blink);
}

void set_background(std::uint8_t colour) {
    // Blink is kept, and colour 9 counts as 1.
    console.text_attribute = static_cast<std::uint8_t>((console.text_attribute & ~background_bits) |
                                                       ((colour & 7) << 4));
}
