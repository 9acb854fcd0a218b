// The process on a page: no signals to take over, no standard input, standard output and
// standard error on the same widget as the console (as on a PC, where the report of a
// run-time error appears on the screen at the cursor), pauses that give the page's thread
// back, and the exit status handed to the page.

#include "web/state.h"

namespace web {

// Nothing wakes a sleep on a page: the page's thread comes back when the time is up, rounded
// up to the page's whole milliseconds. Keys typed meanwhile stay queued in the page, and a
// break key press only sets the flags.
bool sleep_until(std::int64_t deadline) {
    constexpr std::int64_t nanoseconds_per_millisecond = 1000000;
    const std::int64_t left = deadline - page::nanoseconds_now();
    if (left > 0)
        page::sleep(static_cast<std::uint16_t>((left + nanoseconds_per_millisecond - 1) /
                                               nanoseconds_per_millisecond));
    return true;
}

// The page takes every byte.
int write_standard(int stream, const std::uint8_t* bytes, std::size_t count) {
    if (stream == 1) {
        page::write_standard_output(bytes, count);
    } else {
        page::write_standard_error(bytes, count);
    }
    return 0;
}

}  // namespace web

namespace platform {

// A page has no signals: closing it ends the program without anything to put back.
void take_over_ending_signals(std::uint8_t) {}

void put_back_signal_handling() {}

// A page has no standard input: it reads as ended.
std::size_t read_standard_input(std::uint8_t*, std::size_t) {
    return 0;
}

// The page has no environment: what it passes the program comes as arguments.
const char* environment_variable(const char*) {
    return nullptr;
}

// The page's standard error is the widget too, where the note follows what was drawn.
void end_process(std::uint8_t status) {
    const terminal::Session& session = web::session;
    web::page::write_standard_error(session.end_note, session.end_note_length);
    web::page::exit(status);
}

}  // namespace platform
