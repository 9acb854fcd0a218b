#include "console/console.h"

// The platform sleeps instead of spinning; it reads no key, and a break pressed meanwhile is
// only recorded, to be acted on at the next check. What the screen shows is brought to the
// terminal first, so a cleared screen is seen during the pause that follows it, not after.
void pause_ms(std::uint16_t milliseconds) {
    if (milliseconds == 0) return;
    platform::present(console_screen);
    platform::sleep_ms(milliseconds);
}
