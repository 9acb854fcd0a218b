#include "terminal/session.h"

#include <algorithm>
#include <cstring>

namespace terminal {
namespace {

constexpr std::uint8_t break_code = 3;

OutputBuffer output_buffer(Session& session, const ByteSink& sink) {
    return {session.output_bytes, sizeof session.output_bytes, 0, sink};
}

// The bell rings in the same write as the screen it belongs to.
bool take_bell(Session& session) {
    const bool ring = session.bell_pending;
    session.bell_pending = false;
    return ring;
}

}  // namespace

void start_session(Session& session, std::uint16_t columns, std::uint16_t rows,
                   std::uint8_t erase_character, const TypedTable* typed) {
    forget_view(session.view, columns, rows);
    set_up_key_buffer(session.keyboard.buffer, erase_character, typed);
}

void present(Session& session, const ByteSink& sink) {
    if (session.held == 0) return;
    OutputBuffer output = output_buffer(session, sink);
    present_screen(session.view, *session.screen, session.glyphs, take_bell(session), output);
    send_buffered(output);
}

bool leave(Session& session, const ByteSink& sink) {
    if (session.held == 0) return false;
    OutputBuffer output = output_buffer(session, sink);
    leave_screen(session.view, *session.screen, session.glyphs, take_bell(session), output);
    send_buffered(output);
    return true;
}

platform::KeyPress wait_key(Keyboard& keyboard, const KeySource& source) {
    for (;;) {
        if (keyboard.break_key != 0) {
            keyboard.break_key = 0;
            return {break_code, 0};
        }
        const KeyStep step = next_key(keyboard.buffer, source.now(source.context));
        if (step.kind == KeyStep::Kind::key) return {step.code, step.scan_code};
        if (source.wait(source.context, keyboard.buffer, step.wait_ms) == Wake::timeout)
            note_no_input(keyboard.buffer, source.now(source.context));
    }
}

void discard_keys(Keyboard& keyboard) {
    clear_key_buffer(keyboard.buffer);
    keyboard.break_key = 0;
}

void keep_end_note(Session& session, const std::uint8_t* bytes, std::size_t count) {
    session.end_note_length = 0;
    count = std::min(count, sizeof session.end_note);
    if (count > 0) std::memcpy(session.end_note, bytes, count);
    session.end_note_length = count;
}

}  // namespace terminal
