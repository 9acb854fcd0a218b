#include "console/console.h"
#include "runtime/error_codes.h"
#include "runtime/program_end.h"

namespace {

constexpr std::uint8_t break_echo[] = {'^', 'C', 13, 10};

}  // namespace

std::uint8_t read_key() {
    std::uint8_t code = console.pending_scan_code;
    if (code != 0) {
        console.pending_scan_code = 0;
    } else {
        // The user must see every echo, and the cursor where typing goes on, before the
        // console waits.
        platform::present();
        const platform::KeyPress key = platform::wait_key();
        code = key.code;
        if (code == 0) console.pending_scan_code = key.scan_code;
    }
    check_break();
    return code;
}

void check_break() {
    if (console.break_pending == 0) return;
    console.break_pending = 0;
    platform::discard_keys();
    for (std::uint8_t byte : break_echo)
        draw_char(byte);
    platform::present();
    program_end(error_code::ended_at_once);
}
