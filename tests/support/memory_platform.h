#pragma once

// The in-memory platform the unit tests link instead of the POSIX terminal: a scripted key
// queue, a fake clock, captured standard streams, and an exit that throws.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace memory_platform {

// Thrown by platform::end_process, so a test can watch a program end.
struct ProcessEnded {
    std::uint8_t status;
};

// Thrown by platform::wait_key when the script has no key left: a test that waits for a
// key it never queued fails instead of hanging.
struct KeysExhausted {};

// Forgets everything: keys, captured output, clock, counters; the terminal is 80x25.
void reset();
void set_terminal_size(std::uint16_t columns, std::uint16_t rows);

// Each byte of `codes` is one key with that character code.
void queue_keys(std::string_view codes);
// A key without a character.
void queue_scan_key(std::uint8_t scan_code);
// A press of the break key: it sets the console's break flag and leaves the code 3.
void queue_break();
// A press of the break key during the next sleep.
void break_during_next_sleep();
std::size_t keys_waiting();

void set_standard_input(std::string_view bytes);
// From now on every write to standard output fails with this errno value, writing nothing.
void fail_standard_output(int error);
const std::string& standard_output();
const std::string& standard_error();
// The closing line last handed down, as its bytes.
const std::string& closing_line();

struct Record {
    bool interrupts_taken = false;
    bool interrupts_restored = false;
    bool terminal_open = false;
    bool screen_finished = false;
    bool terminal_left = false;
    int presents = 0;
    int beeps = 0;
    int discards = 0;
    // Every sleep, in milliseconds, in order.
    std::vector<std::uint16_t> sleeps;
    // What the report writer saw of the terminal when it wrote: whether its screen had been
    // finished, and whether it had been left.
    bool screen_finished_before_output = false;
    bool terminal_left_before_output = false;
    // Key waits that began while the grid held cells or a cursor the terminal had not been
    // shown: the user would have typed blind.
    int waits_on_unshown_screen = 0;
    // The same for pauses: the user would have watched a stale screen.
    int sleeps_on_unshown_screen = 0;
    // Cells that changed between two presents although the grid did not mark them as
    // changed (after a clear: that differ from its blanks): a renderer that looks only at the
    // marked cells would never draw them.
    int unmarked_changes = 0;
};
const Record& record();

// Whether the grid given to the last present still holds what that present showed.
bool terminal_shows_grid();

}  // namespace memory_platform
