#pragma once

// The pauses of a pass as the terminal sees them: from the end of the output before a pause
// to the start of the output after it, against the pause's nominal length.

#include <vector>

#include "program_runs.h"

namespace bench {

struct Pause {
    PassEvent before;
    PassEvent after;
    double nominal_ms;
    const char* name;
};

extern const std::vector<Pause> pass_pauses;

// When both events came in one chunk the pause was not seen at all: 0.
double seen_pause_ms(const ProgramRun& run, const PassTimeline& timeline, const Pause& pause);

}  // namespace bench
