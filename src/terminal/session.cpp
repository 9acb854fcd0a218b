/*
 * Carries out the steps between a program and its terminal over one shared Session, reaching the
 * device through the function pointers in its Device record. Screen output is gathered in the
 * session's own byte array, filled by the renderer and then flushed. Key input is a loop that
 * tries each source of keys in turn and waits on the device when none has one. start_session must
 * come first, since the other steps follow the device pointer it sets.
 */
#include "terminal/session.h"

#include <algorithm>
#include <cstring>

namespace terminal {
namespace {

constexpr std::uint8_t break_code = 3;
constexpr std::int64_t nanoseconds_per_millisecond = 1000000;

OutputBuffer output_buffer(Session& session) {
    const ByteSink sink{&session, [](void* context, const std::uint8_t* bytes, std::size_t count) {
                            static_cast<Session*>(context)->device->write(bytes, count);
                        }};
    // The buffer borrows the session's one byte array and starts empty, so a second one made
    // before the first is sent would overwrite its bytes.
    return {session.output_bytes, sizeof session.output_bytes, 0, sink};
}

// The bell rings in the same write as the screen it belongs to.
bool take_bell(Session& session) {
    // Reading clears the flag, so one beep rings once. Callers test terminal_taken first, which
    // keeps a beep pending while nothing can be sent.
    const bool ring = session.bell_pending;
    session.bell_pending = false;
    return ring;
}

Milliseconds milliseconds_now(const Session& session) {
    return session.device->now_ns() / nanoseconds_per_millisecond;
}

bool take_ready_key(Keyboard& keyboard, platform::KeyPress& key) {
    ReadyKeys& ready = keyboard.ready;
    if (ready.count == 0) return false;
    key = ready.keys[ready.first];
    ready.first = (ready.first + 1) % ReadyKeys::capacity;
    --ready.count;
    return true;
}

}  // namespace

std::size_t ready_key_room(const Keyboard& keyboard) {
    return ReadyKeys::capacity - keyboard.ready.count;
}

void add_ready_key(Keyboard& keyboard, platform::KeyPress key) {
    ReadyKeys& ready = keyboard.ready;
    if (ready.count == ReadyKeys::capacity) return;
    // The slot after the newest key, wrapped round: with first 14 and count 3 it is 17 % 16 = 1. A
    // key that comes when all 16 are taken is dropped, and the older ones stay.
    ready.keys[(ready.first + ready.count) % ReadyKeys::capacity] = key;
    ++ready.count;
}

void start_session(Session& session, const Device& device, std::uint16_t columns,
                   std::uint16_t rows, std::uint8_t erase_character, const TypedTable* typed) {
    session.device = &device;
    forget_view(session.view, columns, rows);
    set_up_key_buffer(session.keyboard.buffer, erase_character, typed);
}

void render(Session& session) {
    session.present_due = false;
    if (session.terminal_taken == 0) return;
    OutputBuffer output = output_buffer(session);
    present_screen(session.view, *session.screen, session.glyphs, take_bell(session), output);
    send_buffered(output);
}

void present(Session& session) {
    session.present_due = false;
    if (session.terminal_taken == 0) return;
    if (session.device->present == nullptr) return render(session);
    session.device->present(session);
}

void request_present(Session& session) {
    session.present_due = true;
}

void show_due_present(Session& session) {
    if (session.present_due) present(session);
}

bool leave(Session& session) {
    session.present_due = false;
    if (session.terminal_taken == 0) return false;
    // Set before leave_screen, not just before the flush, because a full buffer already writes
    // while it is being filled.
    session.leaving = true;
    OutputBuffer output = output_buffer(session);
    leave_screen(session.view, *session.screen, session.glyphs, take_bell(session), output);
    send_buffered(output);
    session.leaving = false;
    return true;
}

platform::KeyPress wait_key(Session& session) {
    Keyboard& keyboard = session.keyboard;
    for (;;) {
        if (keyboard.break_key != 0) {
            // A flag, not a count: several presses before this point give a single 3.
            keyboard.break_key = 0;
            return {break_code, 0};
        }
        platform::KeyPress key{};
        if (take_ready_key(keyboard, key)) return key;
        const KeyStep step = next_key(keyboard.buffer, milliseconds_now(session));
        if (step.kind == KeyStep::Kind::key) return {step.code, step.scan_code};
        // Reached only when no key is at hand, so keys already queued are handed out without a
        // present between them.
        show_due_present(session);
        if (session.device->wait(keyboard, step.wait_ms) == Wake::timeout)
            note_no_input(keyboard.buffer, milliseconds_now(session));
    }
}

void pause(Session& session, std::uint16_t milliseconds) {
    show_due_present(session);
    const Device& device = *session.device;
    // The product is 64-bit: the longest pause, 65535 ms, is 65,535,000,000 ns, too large for 32
    // bits.
    const std::int64_t deadline = device.now_ns() + milliseconds * nanoseconds_per_millisecond;
    while (!device.sleep_until(deadline)) {
    }
}

void discard_keys(Keyboard& keyboard) {
    clear_key_buffer(keyboard.buffer);
    keyboard.ready = ReadyKeys{};
    keyboard.break_key = 0;
}

void keep_end_note(Session& session, const std::uint8_t* bytes, std::size_t count) {
    session.end_note_length = 0;
    count = std::min(count, sizeof session.end_note);
    // memcpy needs valid pointers even for zero bytes, so an empty note skips it and may come with
    // null.
    if (count > 0) std::memcpy(session.end_note, bytes, count);
    session.end_note_length = count;
}

}  // namespace terminal
