// Output to the terminal: one write per present, and the repaints after a continue or a
// resize.

#include <cstdlib>

#include "posix/state.h"

namespace posix {
namespace {

// A terminal that takes no more has gone away.
void flush_output(terminal::Output& output) {
    if (!write_fully(state.descriptor, output.bytes, output.length)) end_on_hang_up();
    output.length = 0;
}

// On the way out the terminal may already have gone, and a failed write must not start
// another way out: what does not go is dropped.
void flush_on_leaving(terminal::Output& output) {
    write_fully(state.descriptor, output.bytes, output.length);
    output.length = 0;
}

// The bell rings in the same write as the screen it belongs to.
void render_into(terminal::Output& output) {
    terminal::present_screen(state.view, *state.screen, state.glyphs, state.bell_pending, output);
    state.bell_pending = false;
}

void send_screen() {
    terminal::Output output{state.output_bytes, sizeof state.output_bytes, 0, flush_output};
    render_into(output);
    if (output.length > 0) flush_output(output);
}

void forget_and_repaint() {
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    measure_size(columns, rows);
    terminal::forget_view(state.view, columns, rows);
    send_screen();
}

// The terminal goes back to the user's settings while stopped. The process goes on here after
// SIGCONT, whose handler has set events.resumed.
void suspend() {
    platform::leave_terminal();
    state.suspended = true;
    stop_with_suspend_signal();
}

// The terminal is taken again only in the foreground. Continued in the background (the shell's
// bg), the job stops as any job that changes its terminal from there, or, where it cannot be
// stopped so, by the suspend signal again; it takes the terminal once the shell brings it to
// the foreground, or else stays without it until the next continue. Also after a stop the
// program could not see (SIGSTOP), when the settings are still raw but the screen may have
// been drawn over.
void resume() {
    if (state.taken == 0 && !state.suspended) return;
    if (!wait_for_foreground()) {
        stop_with_suspend_signal();
        if (!in_foreground()) {
            state.taken = 0;
            state.suspended = true;
            return;
        }
    }
    state.suspended = false;
    state.taken = 1;
    enter_raw_mode();
}

// NO_COLOR set and not empty: the user wants the terminal's own colours.
bool colours_unwanted() {
    const char* setting = std::getenv("NO_COLOR");
    return setting != nullptr && setting[0] != '\0';
}

}  // namespace

void start_output(std::uint16_t columns, std::uint16_t rows) {
    choose_glyphs();
    state.view.colourless = colours_unwanted();
    terminal::forget_view(state.view, columns, rows);
}

// The last present goes out with the reset, in one write.
void send_last_screen() {
    terminal::Output output{state.output_bytes, sizeof state.output_bytes, 0, flush_on_leaving};
    terminal::leave_screen(state.view, *state.screen, state.glyphs, state.bell_pending, output);
    state.bell_pending = false;
    flush_on_leaving(output);
}

void handle_terminal_events() {
    bool repaint = false;
    if (state.events.suspend != 0) {
        state.events.suspend = 0;
        if (state.taken != 0) suspend();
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
    if (repaint && state.taken != 0) forget_and_repaint();
}

}  // namespace posix

namespace platform {

// Before the terminal is taken over, and once it has been left, nothing is drawn: the
// screen then belongs to the user's shell.
void present() {
    posix::handle_terminal_events();
    if (posix::state.taken == 0) return;
    posix::send_screen();
}

void beep() {
    posix::state.bell_pending = true;
}

}  // namespace platform
