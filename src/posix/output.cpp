// Output to the terminal: one write per present, and the repaints after a continue or a
// resize.

#include <unistd.h>

#include <cstdlib>

#include "posix/charset.h"
#include "posix/state.h"

namespace posix {
namespace {

void forget_and_repaint() {
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    measure_size(columns, rows);
    terminal::forget_view(session.view, columns, rows);
    terminal::render(session);
}

// Whoever leads a session (setsid, the command of a terminal window or of a multiplexer's
// pane) has no parent in it that could continue a stop, and the kernel discards the suspend
// signal sent to that group.
bool in_session_leaders_group() {
    return getpgrp() == getsid(0);
}

// The terminal goes back to the user's settings while stopped, and is taken again as after a
// continue once the process runs again: after SIGCONT, or at once where the stop never came
// (a group that no shell controls any more, whose stop the kernel discarded). Where no stop
// can come at all, the terminal is never given away, so that no key typed meanwhile finds
// the user's settings.
void suspend() {
    if (in_session_leaders_group()) return;
    platform::leave_terminal();
    state.suspended = true;
    stop_with_suspend_signal();
    state.events.resumed = 1;
}

// The terminal is taken again only in the foreground. Continued in the background (the shell's
// bg), the job stops as any job that changes its terminal from there, or, where it cannot be
// stopped so, by the suspend signal again; it takes the terminal once the shell brings it to
// the foreground, or else stays without it until the next continue. Also after a stop the
// program could not see (SIGSTOP), when the settings are still raw but the screen may have
// been drawn over.
void resume() {
    if (session.terminal_taken == 0 && !state.suspended) return;
    if (!wait_for_foreground()) {
        stop_with_suspend_signal();
        if (!in_foreground()) {
            session.terminal_taken = 0;
            state.suspended = true;
            return;
        }
    }
    state.suspended = false;
    session.terminal_taken = 1;
    enter_raw_mode();
}

// NO_COLOR set and not empty: the user wants the terminal's own colours.
bool colours_unwanted() {
    const char* setting = std::getenv("NO_COLOR");
    return setting != nullptr && setting[0] != '\0';
}

}  // namespace

void write_to_terminal(const std::uint8_t* bytes, std::size_t count) {
    if (!write_fully(state.descriptor, bytes, count) && session.leaving == 0) end_on_hang_up();
}

void present_after_events(terminal::Session&) {
    handle_terminal_events();
    terminal::render(session);
}

void start_output(std::uint16_t columns, std::uint16_t rows, std::uint8_t erase_character) {
    terminal::TypedTable typed{};
    const bool translating = choose_charset(session.glyphs, typed);
    session.view.colourless = colours_unwanted();
    terminal::start_session(session, terminal::platform_device, columns, rows, erase_character,
                            translating ? &typed : nullptr);
}

bool send_last_screen() {
    return terminal::leave(session);
}

void handle_terminal_events() {
    bool repaint = false;
    if (state.events.suspend != 0) {
        state.events.suspend = 0;
        if (session.terminal_taken != 0) suspend();
    }
    if (state.events.resumed != 0) {
        state.events.resumed = 0;
        resume();
        repaint = true;
    }
    if (state.events.resized != 0) {
        state.events.resized = 0;
        repaint = true;
    }
    if (repaint && session.terminal_taken != 0) forget_and_repaint();
}

}  // namespace posix
