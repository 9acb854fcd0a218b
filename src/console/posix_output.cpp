// Output to the terminal: one write per present, and the repaints after a continue or a
// resize.

#include <unistd.h>

#include <csignal>

#include "console/posix_terminal.h"

namespace posix {
namespace {

constexpr std::uint8_t bell = 7;

terminal::GlyphTable glyphs;
terminal::TerminalView view;
// The last grid presented: the truth a repaint starts from. The console keeps one grid for
// the whole run, so the pointer stays valid.
platform::Screen* last_screen = nullptr;
bool bell_pending = false;
// The program itself gave the terminal back for a suspend, and takes it again on continue.
bool suspended = false;

// Large enough for a whole 80x25 screen in different colours many times over, so a present
// is one write; a huge terminal repainted in full is sent in several.
std::uint8_t output_bytes[1 << 16];

void flush_output(terminal::Output& output) {
    write_all(output.bytes, output.length);
    output.length = 0;
}

void send_screen(platform::Screen& screen) {
    terminal::Output output{output_bytes, sizeof output_bytes, 0, flush_output};
    if (bell_pending) {
        terminal::append_bytes(output, &bell, 1);
        bell_pending = false;
    }
    terminal::render_screen(view, screen, glyphs, output);
    screen.pending_scrolls = 0;
    if (output.length > 0) flush_output(output);
}

void forget_and_repaint() {
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;
    measure_size(columns, rows);
    terminal::forget_view(view, columns, rows);
    if (last_screen != nullptr) send_screen(*last_screen);
}

// The terminal goes back to the user's settings while stopped; kill rather than raise keeps
// the stop uncatchable. The process goes on here after SIGCONT, whose handler has set
// events.resumed.
void suspend() {
    platform::leave_terminal();
    suspended = true;
    kill(getpid(), SIGSTOP);
}

// Also after a stop the program could not see (SIGSTOP), when the settings are still raw but
// the screen may have been drawn over.
void resume() {
    if (suspended) {
        suspended = false;
        terminal.taken = 1;
    }
    if (terminal.taken != 0) enter_raw_mode();
}

}  // namespace

void start_output(std::uint16_t columns, std::uint16_t rows) {
    choose_glyphs(glyphs);
    terminal::forget_view(view, columns, rows);
}

void write_all(const std::uint8_t* bytes, std::size_t count) {
    if (!write_fully(terminal.descriptor, bytes, count)) end_on_hang_up();
}

void handle_terminal_events() {
    bool repaint = false;
    if (events.suspend != 0) {
        events.suspend = 0;
        if (terminal.taken != 0) suspend();
    }
    if (events.resumed != 0) {
        events.resumed = 0;
        resume();
        repaint = true;
    }
    if (events.resized != 0) {
        events.resized = 0;
        repaint = true;
    }
    if (repaint && terminal.taken != 0) forget_and_repaint();
}

}  // namespace posix

namespace platform {

// Before the terminal is taken over, and once it has been left, nothing is drawn: the
// screen then belongs to the user's shell.
void present(Screen& screen) {
    posix::last_screen = &screen;
    posix::handle_terminal_events();
    if (posix::terminal.taken == 0) {
        screen.pending_scrolls = 0;
        return;
    }
    posix::send_screen(screen);
}

void beep() {
    posix::bell_pending = true;
}

}  // namespace platform
