#include "console/console.h"

// The platform sleeps instead of spinning; it reads no key, and a break pressed meanwhile is
// only recorded, to be acted on at the next check.
void pause_ms(std::uint16_t milliseconds) {
    if (milliseconds == 0) return;
    platform::sleep_ms(milliseconds);
}
