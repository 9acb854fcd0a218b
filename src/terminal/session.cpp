/*
 * Ties the grid, the typed bytes and the bell to a platform's device calls, which come in as
 * function pointers with a context. Drawing is deferred: a request only sets a flag, and the next
 * key wait, pause or explicit show turns it into output. Both ways of sending, the present and the
 * leave, build a buffer over the session's own bytes, let the renderer fill it, then send the
 * rest. start_session must come first, since it sizes the view that rendering compares against.
 */
#include "terminal/session.h"

#include <algorithm>
#include <cstring>

namespace terminal {
namespace {

constexpr std::uint8_t break_code = 3;
constexpr std::int64_t nanoseconds_per_millisecond = 1000000;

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
    session.present_due = false;
    // Returning before take_bell keeps a beep pending while the terminal is not held, though the
    // request to present is already dropped.
    if (session.held == 0) return;
    OutputBuffer output = output_buffer(session, sink);
    present_screen(session.view, *session.screen, session.glyphs, take_bell(session), output);
    // The renderer sends only when a piece no longer fits, so the tail, usually the whole frame,
    // is still in the buffer here.
    send_buffered(output);
}

void show_rendered(const void* sink, Session& session) {
    present(session, *static_cast<const ByteSink*>(sink));
}

void request_present(Session& session) {
    session.present_due = true;
}

void show_due_present(Session& session, const Display& display) {
    if (!session.present_due) return;
    // Cleared here too, so that a display which draws without calling present does not show the
    // same request twice.
    session.present_due = false;
    display.show(display.context, session);
}

bool leave(Session& session, const ByteSink& sink) {
    session.present_due = false;
    if (session.held == 0) return false;
    OutputBuffer output = output_buffer(session, sink);
    leave_screen(session.view, *session.screen, session.glyphs, take_bell(session), output);
    send_buffered(output);
    return true;
}

platform::KeyPress wait_key(Keyboard& keyboard, const KeySource& source) {
    for (;;) {
        // Looked at on every turn, so a press that interrupts a wait is handed out before bytes
        // already typed. Presses made before this point merge into one key.
        if (keyboard.break_key != 0) {
            keyboard.break_key = 0;
            return {break_code, 0};
        }
        const KeyStep step = next_key(keyboard.buffer, source.now(source.context));
        if (step.kind == KeyStep::Kind::key) return {step.code, step.scan_code};
        // An interrupted wait proves no silence, so it only goes round again, and next_key works
        // out the wait afresh from the current time.
        if (source.wait(source.context, keyboard.buffer, step.wait_ms) == Wake::timeout)
            note_no_input(keyboard.buffer, source.now(source.context));
    }
}

platform::KeyPress wait_key(Session& session, const Display& display, const KeySource& source) {
    struct Showing {
        Session& session;
        const Display& display;
        const KeySource& source;
    } showing{session, display, source};
    // Lambdas without captures convert to the plain function pointers of KeySource, so what they
    // need travels through the context. `showing` outlives them, as the wait ends before this
    // function returns.
    const KeySource shown_first{&showing,
                                [](void* context, KeyBuffer& buffer, Milliseconds timeout_ms) {
                                    const Showing& in = *static_cast<const Showing*>(context);
                                    show_due_present(in.session, in.display);
                                    return in.source.wait(in.source.context, buffer, timeout_ms);
                                },
                                [](void* context) {
                                    const KeySource& source =
                                        static_cast<const Showing*>(context)->source;
                                    return source.now(source.context);
                                }};
    return wait_key(session.keyboard, shown_first);
}

void pause(Session& session, const Display& display, const PauseClock& clock,
           std::uint16_t milliseconds) {
    show_due_present(session, display);
    // The 64-bit constant widens the product: 65535 ms gives 65,535,000,000 ns, too much for 32
    // bits.
    const std::int64_t deadline =
        clock.now_ns(clock.context) + milliseconds * nanoseconds_per_millisecond;
    while (!clock.sleep_until(clock.context, deadline)) {
    }
}

void discard_keys(Keyboard& keyboard) {
    clear_key_buffer(keyboard.buffer);
    keyboard.break_key = 0;
}

void keep_end_note(Session& session, const std::uint8_t* bytes, std::size_t count) {
    session.end_note_length = 0;
    count = std::min(count, sizeof session.end_note);
    // With a count of zero, `bytes` may be null, which memcpy does not allow.
    if (count > 0) std::memcpy(session.end_note, bytes, count);
    session.end_note_length = count;
}

}  // namespace terminal
