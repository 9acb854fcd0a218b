#pragma once

// The whole-program figures from the recorded runs: bytes and writes of a pass, sleeps in a
// pause, processor time against the floor program's, pause accuracy, echo latency, start-up,
// peak memory, heap allocations, and memory and processor time at the two ends of a hundred
// passes; and the details behind them (the pauses one by one, what the bytes are made of) for
// the notes.

#include <string>
#include <vector>

#include "figure_table.h"
#include "program_runs.h"

namespace bench {

// The passes of the longer runs and the keys of the keyed runs, which the figures divide by.
inline constexpr int five_passes = 5;
inline constexpr int ten_passes = 10;
inline constexpr int typed_keys = 126;
// The long runs, and the passes at each end of them whose processor times are compared.
inline constexpr int hundred_passes = 100;
inline constexpr int compared_passes = 10;

struct ProgramRuns {
    std::vector<ProgramRun> plain;       // one pass each, nothing preloaded: processor, memory
    std::vector<ProgramRun> probed_one;  // one pass with the probe: writes, pauses, allocations
    std::vector<ProgramRun> probed_five;
    std::vector<ProgramRun> largest;  // one pass at 256x256: processor time against plain
    std::vector<ProgramRun> ten;      // ten passes: what each further pass costs
    std::vector<ProgramRun> keyed;    // one pass with keys typed and erased: the cost of a key
    std::vector<ProgramRun> hundred;  // resident memory and processor time pass by pass
    // Eleven passes each, beside the last passes of the hundred-pass runs.
    std::vector<ProgramRun> fresh;
    // One pass with the timed keys at the height prompt, each followed by a bare round trip.
    std::vector<ProgramRun> echoes;
    std::vector<ReferenceRun> program_starts;
    std::vector<ReferenceRun> echo_starts;
    // The anchors beside it: the floor program through one pass, counted and not, five passes
    // counted and ten passes; and the start-up of a program that writes one byte to its
    // terminal.
    std::vector<ProgramRun> floor_plain;
    std::vector<ProgramRun> floor_probed;
    std::vector<ProgramRun> floor_probed_five;
    std::vector<ProgramRun> floor_ten;
    std::vector<ProgramRun> floor_hundred;  // beside the hundred-pass runs
    std::vector<ReferenceRun> tty_byte_starts;
};

std::vector<FigureRow> program_rows(const ProgramRuns& runs);
// Lines for under the table.
std::vector<std::string> program_details(const ProgramRuns& runs);
bool harness_broken(const ProgramRuns& runs);

}  // namespace bench
