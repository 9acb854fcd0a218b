/*
 * Stands in for the operating system behind the platform interface, so that the program's own code
 * runs inside a test without a terminal, signals or real time. Tests load one shared state with
 * keys, input and failures; the platform functions use it up and record what happened, and the
 * tests then read the record and the captured bytes. The state lasts as long as the process, so a
 * scenario that must not inherit from an earlier one begins with reset(). Each showing of the grid
 * keeps a copy, against which later waits, sleeps and showings are compared.
 */
#include "support/memory_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>

#include "platform/platform.h"

namespace memory_platform {
namespace {

struct Key {
    bool is_break;
    platform::KeyPress press;
};

struct State {
    std::uint16_t columns = 80;
    std::uint16_t rows = 25;
    std::deque<Key> keys;
    std::string standard_input;
    std::size_t standard_input_read = 0;
    std::string standard_output;
    std::string standard_error;
    std::string end_note;
    std::string closing_line;
    // What every write to standard output fails with; 0: none fails.
    int standard_output_error = 0;
    bool break_in_next_sleep = false;
    // Belongs to the caller of watch_break_key. While it is null, a queued break still delivers
    // its key but sets no flag.
    volatile std::sig_atomic_t* break_pending = nullptr;
    // The grid handed over when the terminal opened.
    platform::Screen* screen = nullptr;
    // The last present: its grid, and a copy of what that grid held then.
    const platform::Screen* presented = nullptr;
    // A copy is needed because `presented` points at the live grid, which the program goes on
    // changing.
    std::vector<platform::Cell> shown_cells;
    std::uint16_t shown_column = 0;
    std::uint16_t shown_row = 0;
    Record record;
};

State& state() {
    static State instance;
    return instance;
}

}  // namespace

// Also drops the pointers to the grid and the break flag, which may belong to objects of an
// earlier test. References from record() stay valid and then show the fresh values.
void reset() {
    state() = State{};
}

void set_terminal_size(std::uint16_t columns, std::uint16_t rows) {
    state().columns = columns;
    state().rows = rows;
}

void queue_keys(std::string_view codes) {
    for (char code : codes) {
        // The cast keeps bytes above 127 intact where char is signed: -1 becomes code 255.
        state().keys.push_back({false, {static_cast<std::uint8_t>(code), 0}});
    }
}

void queue_scan_key(std::uint8_t scan_code) {
    state().keys.push_back({false, {0, scan_code}});
}

void queue_break() {
    state().keys.push_back({true, {3, 0}});
}

void break_during_next_sleep() {
    state().break_in_next_sleep = true;
}

std::size_t keys_waiting() {
    return state().keys.size();
}

void set_standard_input(std::string_view bytes) {
    state().standard_input = bytes;
    state().standard_input_read = 0;
}

void fail_standard_output(int error) {
    state().standard_output_error = error;
}

const std::string& closing_line() {
    return state().closing_line;
}

const std::string& standard_output() {
    return state().standard_output;
}

const std::string& standard_error() {
    return state().standard_error;
}

const Record& record() {
    return state().record;
}

bool terminal_shows_grid() {
    const auto& s = state();
    if (s.presented == nullptr) return false;
    const platform::Screen& grid = *s.presented;
    if (grid.cursor_column != s.shown_column || grid.cursor_row != s.shown_row) return false;
    // The sizes must agree before the memcmp, which would otherwise read past the shorter grid;
    // 80x25 needs 2000 cells.
    if (s.shown_cells.size() != std::size_t{grid.columns} * grid.rows) return false;
    // A cell is its two bytes and nothing else, so the grids compare in one go.
    static_assert(sizeof(platform::Cell) == 2);
    return std::memcmp(grid.cells, s.shown_cells.data(),
                       s.shown_cells.size() * sizeof(platform::Cell)) == 0;
}

}  // namespace memory_platform

namespace platform {

using memory_platform::Key;
using memory_platform::state;

void take_over_ending_signals(std::uint8_t) {
    state().record.interrupts_taken = true;
}

void put_back_signal_handling() {
    state().record.interrupts_restored = true;
}

// Continues where the last call stopped: five bytes read with capacity 3 come as 3, then 2, then 0
// for the end of input.
std::size_t read_standard_input(std::uint8_t* bytes, std::size_t capacity) {
    auto& s = state();
    std::size_t count = 0;
    while (count < capacity && s.standard_input_read < s.standard_input.size()) {
        bytes[count++] = static_cast<std::uint8_t>(s.standard_input[s.standard_input_read++]);
    }
    return count;
}

int write_standard_output(const std::uint8_t* bytes, std::size_t count) {
    auto& s = state();
    if (s.standard_output_error != 0) return s.standard_output_error;
    // Only while nothing has been captured are the two order flags taken, so later writes cannot
    // alter them. A terminal that was never opened counts as finished and left.
    if (s.standard_output.empty()) {
        s.record.screen_finished_before_output =
            !s.record.terminal_open || s.record.screen_finished;
        s.record.terminal_left_before_output = !s.record.terminal_open || s.record.terminal_left;
    }
    s.standard_output.append(reinterpret_cast<const char*>(bytes), count);
    return 0;
}

void write_standard_error(const std::uint8_t* bytes, std::size_t count) {
    state().standard_error.append(reinterpret_cast<const char*>(bytes), count);
}

void set_end_note(const std::uint8_t* bytes, std::size_t count) {
    state().end_note.assign(reinterpret_cast<const char*>(bytes),
                            std::min(count, platform::end_note_capacity));
}

// The test process's own, which the tests set.
const char* environment_variable(const char* name) {
    return std::getenv(name);
}

// Throwing unwinds the stack up to the test, so destructors run on the way. The end note joins
// standard error first, where the test can still read it.
void end_process(std::uint8_t status) {
    state().standard_error += state().end_note;
    throw memory_platform::ProcessEnded{status};
}

namespace {

// Skips the first showing and a changed grid or size, as there is no matching copy to compare
// with.
void count_unmarked_changes(const Screen& screen) {
    auto& s = state();
    if (s.presented != &screen || s.shown_cells.size() != std::size_t{screen.columns} * screen.rows)
        return;
    for (std::uint16_t row = 0; row < screen.rows; ++row) {
        // A present looks at no row outside the marked rows, whatever its mark says.
        const bool row_marked = row >= screen.marked_rows.first && row < screen.marked_rows.end;
        // The span's end is exclusive: {10, 13} exempts columns 10 to 12, and {0, 0} exempts none,
        // so the whole row is checked.
        const platform::ColumnSpan marked =
            row_marked ? screen.changed[row] : platform::ColumnSpan{0, 0};
        for (std::uint16_t column = 0; column < screen.columns; ++column) {
            if (column >= marked.first && column < marked.end) continue;
            // After a clear, the cells not marked since are the clear's blanks.
            const platform::Cell expected =
                screen.clear_pending ? platform::Cell{' ', screen.cleared_attribute}
                                     : s.shown_cells[std::size_t{row} * screen.columns + column];
            const platform::Cell& cell = screen.cells[std::size_t{row} * screen.columns + column];
            if (cell.byte != expected.byte || cell.attribute != expected.attribute)
                ++s.record.unmarked_changes;
        }
    }
}

void show_grid(Screen& screen) {
    auto& s = state();
    // Must run before the copy is replaced and the marks are cleared, since it needs both.
    count_unmarked_changes(screen);
    s.presented = &screen;
    s.shown_cells.assign(screen.cells, screen.cells + std::size_t{screen.columns} * screen.rows);
    s.shown_column = screen.cursor_column;
    s.shown_row = screen.cursor_row;
    platform::clear_marks(screen);
}

}  // namespace

// The size is taken once, here; a later set_terminal_size does not reach a grid already opened.
void open_terminal(Screen& screen) {
    state().record.terminal_open = true;
    state().screen = &screen;
    screen.columns = state().columns;
    screen.rows = state().rows;
}

// As on a real terminal, finishing the screen shows the grid as it stands, and leaving does
// where it has not been finished.
void finish_screen() {
    auto& s = state();
    if (!s.record.terminal_open || s.record.terminal_left || s.record.screen_finished) return;
    show_grid(*s.screen);
    s.record.screen_finished = true;
}

void leave_terminal() {
    auto& s = state();
    if (!s.record.terminal_open || s.record.terminal_left) return;
    if (!s.record.screen_finished) show_grid(*s.screen);
    s.record.terminal_left = true;
}

void watch_break_key(volatile std::sig_atomic_t* break_pending) {
    state().break_pending = break_pending;
}

void set_texts(const Texts& texts) {
    state().closing_line = texts.closing_line;
}

// Needs open_terminal first, which supplies the grid. Only these showings count as presents, not
// those made by finishing or leaving.
void screen_ready() {
    ++state().record.presents;
    show_grid(*state().screen);
}

void beep() {
    ++state().record.beeps;
}

KeyPress wait_key() {
    auto& s = state();
    // Without the null test, waits before the first present would count too, as
    // terminal_shows_grid() is then false.
    if (s.presented != nullptr && !memory_platform::terminal_shows_grid()) {
        ++s.record.waits_on_unshown_screen;
    }
    if (s.keys.empty()) throw memory_platform::KeysExhausted{};
    auto key = s.keys.front();
    s.keys.pop_front();
    // The flag is set when the key is taken, not when it is queued, so a discarded break never
    // sets it.
    if (key.is_break && s.break_pending != nullptr) *s.break_pending = 1;
    return key.press;
}

void discard_keys() {
    ++state().record.discards;
    state().keys.clear();
}

void sleep_ms(std::uint16_t milliseconds) {
    auto& s = state();
    if (s.presented != nullptr && !memory_platform::terminal_shows_grid()) {
        ++s.record.sleeps_on_unshown_screen;
    }
    s.record.sleeps.push_back(milliseconds);
    // Works for one sleep only and queues no key, so no code 3 follows as it does with
    // queue_break().
    if (s.break_in_next_sleep) {
        s.break_in_next_sleep = false;
        if (s.break_pending != nullptr) *s.break_pending = 1;
    }
}

}  // namespace platform
