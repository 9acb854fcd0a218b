#pragma once

// What every platform does alike around its terminal: the grid it shows, the bell, what the
// terminal has been told, the typed bytes, the keys and the break key, and the steps made of
// them: the present, the leave, the next key and the pause. A platform keeps only its device
// calls, one record of them (Device): how bytes reach its terminal, how it waits for keys,
// what its clock says and how it sleeps. The platform functions made of these steps alone
// are written once, over that record (platform_calls.cpp).

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "terminal/key_buffer.h"
#include "terminal/renderer.h"

namespace terminal {

// Keys that a platform decides itself from its own key events, oldest first, waiting to be
// handed out.
struct ReadyKeys {
    static constexpr std::size_t capacity = 16;
    platform::KeyPress keys[capacity]{};
    std::size_t first = 0;
    std::size_t count = 0;
};

// What the key step works on: the typed bytes, the ready keys and the break key.
struct Keyboard {
    KeyBuffer buffer{};
    ReadyKeys ready{};
    // A break key press not yet handed out as the key 3. Set at any moment, by a signal
    // handler or the page.
    volatile std::sig_atomic_t break_key = 0;
};

// Room for this many more ready keys, and one more of them.
std::size_t ready_key_room(const Keyboard& keyboard);
void add_ready_key(Keyboard& keyboard, platform::KeyPress key);

// How a wait for keys ended: with typed bytes or ready keys, early without (a signal, the
// break key), or when its time ran out.
enum class Wake : std::uint8_t { input, interrupted, timeout };

struct Session;

// A platform's device calls.
struct Device {
    // Sends bytes to the terminal, as the renderer makes them. What a terminal that takes no
    // more means is the platform's to decide.
    void (*write)(const std::uint8_t* bytes, std::size_t count);
    // Waits at most timeout_ms (-1: for as long as it takes) for keys: typed bytes go to the
    // keyboard's key buffer (add_typed_bytes, at most key_buffer_room of them), keys the
    // platform decides itself to its ready keys (add_ready_key, at most ready_key_room).
    Wake (*wait)(Keyboard& keyboard, Milliseconds timeout_ms);
    // Nanoseconds on a monotonic clock.
    std::int64_t (*now_ns)();
    // Sleeps until the clock reads `deadline`, acting on what woke it on the way; false when
    // it returned before then, and is asked again for the same deadline.
    bool (*sleep_until)(std::int64_t deadline);
    // Writes all bytes to the process's standard output (1) or error (2); returns 0 or the
    // errno of the write that could not go on.
    int (*write_standard)(int stream, const std::uint8_t* bytes, std::size_t count);
    // Brings the terminal up to date with the grid the platform's own way, the bell included;
    // null where the renderer's bytes through `write` do (render).
    void (*present)(Session& session);
};

struct Session {
    // Bound when the session starts; null until then, so that the whole record starts as zero
    // bytes and takes no room in the program file.
    const Device* device = nullptr;
    // The console's grid, handed over once when the terminal opens; every present starts
    // from it.
    platform::Screen* screen = nullptr;
    // The terminal is the program's: presents draw, and there is something to give back on
    // the way out. Signal handlers read it.
    volatile std::sig_atomic_t terminal_taken = 0;
    // A beep not yet sent: it goes out with the next present, in the same write.
    bool bell_pending = false;
    // The grid holds what the program has finished drawing and the terminal has not been
    // shown yet: it is shown just before the program next waits or writes anything else.
    bool present_due = false;
    // The last screen is being sent (leave), on the way out or into a suspend, when the
    // terminal may have gone already: a write it does not take is to be dropped rather than
    // start another way out.
    bool leaving = false;
    // The lines the platform writes on its own, as the program handed them down.
    const platform::Texts* texts = nullptr;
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

// The program's session, over the device record that its platform defines.
extern const Device platform_device;
extern Session platform_session;

// A session over the device, for a terminal of the given size whose contents are unknown,
// and a keyboard that types as set_up_key_buffer says. The glyphs are the platform's to fill.
// Nothing that reaches the device comes before it.
void start_session(Session& session, const Device& device, std::uint16_t columns,
                   std::uint16_t rows, std::uint8_t erase_character, const TypedTable* typed);

// Brings the terminal up to date with the grid through the renderer and the device's write,
// the bell first if one rang; nothing while the terminal is not taken.
void render(Session& session);
// The same the platform's way: the device's own present, or render.
void present(Session& session);

// The grid is ready to be seen. A user sees the terminal only while the program waits, and
// between two waits it runs for microseconds, so the terminal is shown the grid only then:
// just before the program waits for a key or in a pause, leaves the terminal, or writes to
// its standard output or error (through show_due_present). One write for each moment the
// user can see the screen.
void request_present(Session& session);
// Presents if a present is due.
void show_due_present(Session& session);

// The last present with the pen reset and the cursor shown, as the terminal is left on every
// way out; false, sending nothing, when the terminal is not taken. `terminal_taken` stays
// set: the platform clears it once it has given back its own settings too, so that a signal
// in between still finds them to give back.
bool leave(Session& session);

// The next key: the break key's 3 first, then the ready keys; otherwise what the key buffer
// decides, waiting through the device as long as it says, with the due present shown before
// every wait. A wait that runs out is told to the buffer, which settles a waiting prefix (a
// lone Esc) only then.
platform::KeyPress wait_key(Session& session);

// A pause: the due present shown, then one sleep to a deadline that many milliseconds on, so
// that whatever wakes the sleep on the way (and is acted on there) neither shortens nor
// lengthens it.
void pause(Session& session, std::uint16_t milliseconds);

// Drops every typed byte not yet decided, every ready key and any break key press not yet
// handed out.
void discard_keys(Keyboard& keyboard);

// Keeps the line for the end, cut to end_note_capacity bytes.
void keep_end_note(Session& session, const std::uint8_t* bytes, std::size_t count);

}  // namespace terminal
