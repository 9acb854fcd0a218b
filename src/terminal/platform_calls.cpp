// The platform functions that are the shared session's steps alone, written once for every
// platform that defines its device record (platform_device). Linked with a platform's own
// files, not with the unit tests' platform.

#include "terminal/session.h"

namespace terminal {

constinit Session platform_session;

}  // namespace terminal

namespace platform {

using terminal::platform_session;

void set_texts(const Texts& texts) {
    platform_session.texts = &texts;
}

void set_end_note(const std::uint8_t* bytes, std::size_t count) {
    terminal::keep_end_note(platform_session, bytes, count);
}

int write_standard_output(const std::uint8_t* bytes, std::size_t count) {
    terminal::show_due_present(platform_session);
    return terminal::platform_device.write_standard(1, bytes, count);
}

void write_standard_error(const std::uint8_t* bytes, std::size_t count) {
    terminal::show_due_present(platform_session);
    terminal::platform_device.write_standard(2, bytes, count);
}

// Before the terminal is taken over, and once it has been left, nothing is drawn: the screen
// then belongs to the user's shell.
void screen_ready() {
    terminal::request_present(platform_session);
}

void beep() {
    platform_session.bell_pending = true;
}

KeyPress wait_key() {
    return terminal::wait_key(platform_session);
}

void sleep_ms(std::uint16_t milliseconds) {
    terminal::pause(platform_session, milliseconds);
}

}  // namespace platform
