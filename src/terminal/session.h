#pragma once

// What every platform does alike around its terminal: the grid it shows, the bell, what the
// terminal has been told, the typed bytes and the break key, and the steps made of them: the
// present, the leave and the next key. A platform keeps only its device calls: how bytes
// reach its terminal (a ByteSink), how it waits for typed bytes and what its clock says (a
// KeySource). A platform that draws the grid by other means than bytes uses the keyboard
// half and the bell alone.

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "terminal/key_buffer.h"
#include "terminal/renderer.h"

namespace terminal {

// What the key step works on: the typed bytes and the break key.
struct Keyboard {
    KeyBuffer buffer{};
    // A break key press not yet handed out as the key 3. Set at any moment, by a signal
    // handler or the page.
    volatile std::sig_atomic_t break_key = 0;
};

struct Session {
    // The console's grid, handed over once when the terminal opens; every present starts
    // from it.
    platform::Screen* screen = nullptr;
    // The terminal is the program's: presents draw, and there is something to give back on
    // the way out. Signal handlers read it.
    volatile std::sig_atomic_t held = 0;
    // A beep not yet sent: it goes out with the next present, in the same write.
    bool bell_pending = false;
    // The grid holds what the program has finished drawing and the terminal has not been
    // shown yet: it is shown just before the program next waits or writes anything else.
    bool present_due = false;
    // How each code page 852 byte shows in the terminal's encoding.
    GlyphTable glyphs{};
    // What the terminal has been told, so that a present sends only what changed.
    TerminalView view{};
    // Room for a whole screen of a usual size in different colours many times over, so that a
    // present is one write; a huge terminal repainted in full is sent in several.
    std::uint8_t output_bytes[1 << 16]{};
    Keyboard keyboard{};
    // The line for standard error on every way out, kept ready for a signal handler.
    std::uint8_t end_note[platform::end_note_capacity]{};
    std::size_t end_note_length = 0;
};

// How a wait for typed bytes ended: with bytes, early without (a signal, the break key), or
// when its time ran out.
enum class Wake : std::uint8_t { input, interrupted, timeout };

// The keyboard's device calls.
struct KeySource {
    void* context;
    // Waits at most timeout_ms (-1: for as long as it takes) and hands what was typed to the
    // buffer through add_typed_bytes, at most key_buffer_room bytes.
    Wake (*wait)(void* context, KeyBuffer& buffer, Milliseconds timeout_ms);
    // Milliseconds on a monotonic clock.
    Milliseconds (*now)(void* context);
};

// How the grid reaches the platform's terminal: the renderer's bytes through a sink
// (rendered_display), or the platform's own drawing of the cells.
struct Display {
    const void* context;
    // Brings the terminal up to date with the grid, the bell included; nothing while the
    // terminal is not held.
    void (*show)(const void* context, Session& session);
};

// A pause's device calls: a monotonic clock and a sleep until a time on it.
struct PauseClock {
    void* context;
    // Nanoseconds on a monotonic clock.
    std::int64_t (*now_ns)(void* context);
    // Sleeps until the clock reads `deadline`, acting on what woke it on the way; false when
    // it returned before then, and is asked again for the same deadline.
    bool (*sleep_until)(void* context, std::int64_t deadline);
};

// A terminal of the given size whose contents are unknown, and a keyboard that types as
// set_up_key_buffer says. The glyphs are the platform's to fill.
void start_session(Session& session, std::uint16_t columns, std::uint16_t rows,
                   std::uint8_t erase_character, const TypedTable* typed);

// Brings the terminal up to date with the grid, the bell first if one rang; nothing while the
// terminal is not held.
void present(Session& session, const ByteSink& sink);

// The display of a platform that draws through the renderer: present to `sink`.
void show_rendered(const void* sink, Session& session);
constexpr Display rendered_display(const ByteSink& sink) {
    return {&sink, show_rendered};
}

// The grid is ready to be seen. A user sees the terminal only while the program waits, and
// between two waits it runs for microseconds, so the terminal is shown the grid only then:
// just before the program waits for a key or in a pause, leaves the terminal, or writes to
// its standard output or error (through show_due_present). One write for each moment the
// user can see the screen.
void request_present(Session& session);
// Shows the grid through the display if a present is due.
void show_due_present(Session& session, const Display& display);

// The last present with the pen reset and the cursor shown, as the terminal is left on every
// way out; false, sending nothing, when the terminal is not held. `held` stays set: the
// platform clears it once it has given back its own settings too, so that a signal in between
// still finds them to give back.
bool leave(Session& session, const ByteSink& sink);

// The next key: the break key's 3 first; otherwise what the key buffer decides, waiting
// through the source as long as it says. A wait that runs out is told to the buffer, which
// settles a waiting prefix (a lone Esc) only then.
platform::KeyPress wait_key(Keyboard& keyboard, const KeySource& source);
// The same for the session's keyboard, with the due present shown before every wait.
platform::KeyPress wait_key(Session& session, const Display& display, const KeySource& source);

// A pause: the due present shown, then one sleep to a deadline that many milliseconds on, so
// that whatever wakes the sleep on the way (and is acted on there) neither shortens nor
// lengthens it.
void pause(Session& session, const Display& display, const PauseClock& clock,
           std::uint16_t milliseconds);

// Drops every typed byte not yet decided and any break key press not yet handed out.
void discard_keys(Keyboard& keyboard);

// Keeps the line for the end, cut to end_note_capacity bytes.
void keep_end_note(Session& session, const std::uint8_t* bytes, std::size_t count);

}  // namespace terminal
