#pragma once

// The whole-program figures from the recorded runs: bytes and writes of a pass, sleeps in a
// pause and their lateness, processor time and user instructions against the floor
// program's, echo latency, start-up, memory and heap allocations, and with the long runs
// memory and instructions at the two ends of a hundred passes; and the details behind them
// (the pauses one by one, what the bytes are made of) for the notes.

#include <optional>
#include <string>
#include <vector>

#include "figure_table.h"
#include "program_runs.h"

namespace bench {

// The passes of the longer runs and the keys of the keyed runs, which the figures divide by.
inline constexpr int three_passes = 3;
inline constexpr int five_passes = 5;
inline constexpr int ten_passes = 10;
inline constexpr int hundred_passes = 100;
inline constexpr int typed_keys = 126;
inline constexpr int echoed_keys = 1000;

// One run of each.
struct ProgramRuns {
    ProgramRun plain;        // one pass, nothing preloaded: bytes, processor time, memory
    ProgramRun probed_one;   // one pass with the probe: writes, sleeps, allocations
    ProgramRun probed_five;  // and five: what a further pass writes, the pauses' lateness
    ProgramRun largest;      // one pass at 256x256
    ProgramRun ten;          // ten passes: what each further pass costs
    ProgramRun keyed;        // one pass with keys typed and erased: the cost of a key
    // The timed keys at the height prompt, each followed by a bare round trip.
    ProgramRun echoes;
    // The same work under callgrind.
    ProgramRun counted_one;
    ProgramRun counted_three;
    ProgramRun counted_largest;
    ProgramRun counted_keyed;
    // The floor program beside it.
    ProgramRun floor_probed_one;
    ProgramRun floor_ten;
    ProgramRun floor_counted_one;
    ProgramRun floor_counted_three;
    // Start-ups, one after another with those of the anchor that writes one byte to its
    // terminal and of /bin/echo.
    std::vector<ReferenceRun> program_starts;
    std::vector<ReferenceRun> tty_byte_starts;
    std::vector<ReferenceRun> echo_starts;
    // make bench-long: a hundred passes, and the same under callgrind.
    std::optional<ProgramRun> hundred;
    std::optional<ProgramRun> counted_hundred;
};

std::vector<FigureRow> program_rows(const ProgramRuns& runs);
// Lines for under the table.
std::vector<std::string> program_details(const ProgramRuns& runs);
bool harness_broken(const ProgramRuns& runs);

}  // namespace bench
