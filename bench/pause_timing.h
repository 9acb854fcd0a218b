#pragma once

// The pauses of a pass as the terminal sees them: from the end of the output before a pause
// to the start of the output after it, against the pause's nominal length.

#include <optional>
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

// From the moment the output before the pause could be read to the moment the output after
// it could; none when both came in one chunk and the pause was not seen at all.
struct PauseWindow {
    Clock::time_point start;
    Clock::time_point end;
};
std::optional<PauseWindow> pause_window(const ProgramRun& run, const PassTimeline& timeline,
                                        const Pause& pause);

// The window's length; 0 when the pause was not seen.
double seen_pause_ms(const ProgramRun& run, const PassTimeline& timeline, const Pause& pause);

// The calls that can sleep that the program began within the window: 1 when it sleeps once
// to the pause's end. None without the probe's record.
std::optional<int> sleeps_in_pause(const ProgramRun& run, const PassTimeline& timeline,
                                   const Pause& pause);

}  // namespace bench
