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

// A terminal of the given size whose contents are unknown, and a keyboard that types as
// set_up_key_buffer says. The glyphs are the platform's to fill.
void start_session(Session& session, std::uint16_t columns, std::uint16_t rows,
                   std::uint8_t erase_character, const TypedTable* typed);

// Brings the terminal up to date with the grid, the bell first if one rang; nothing while the
// terminal is not held.
void present(Session& session, const ByteSink& sink);

// The last present with the pen reset and the cursor shown, as the terminal is left on every
// way out; false, sending nothing, when the terminal is not held. `held` stays set: the
// platform clears it once it has given back its own settings too, so that a signal in between
// still finds them to give back.
bool leave(Session& session, const ByteSink& sink);

// The next key: the break key's 3 first; otherwise what the key buffer decides, waiting
// through the source as long as it says. A wait that runs out is told to the buffer, which
// settles a waiting prefix (a lone Esc) only then.
platform::KeyPress wait_key(Keyboard& keyboard, const KeySource& source);

// Drops every typed byte not yet decided and any break key press not yet handed out.
void discard_keys(Keyboard& keyboard);

// Keeps the line for the end, cut to end_note_capacity bytes.
void keep_end_note(Session& session, const std::uint8_t* bytes, std::size_t count);

}  // namespace terminal
