#include "console/console.h"

std::uint8_t read_key() {
    std::uint8_t code = console.pending_scan_code;
    if (code != 0) {
        console.pending_scan_code = 0;
    } else {
        // The user must see every echo, and the cursor where typing goes on, before the
        // console waits.
        platform::screen_ready();
        const platform::KeyPress key = platform::wait_key();
        code = key.code;
        if (code == 0) console.pending_scan_code = key.scan_code;
    }
    check_break();
    return code;
}
