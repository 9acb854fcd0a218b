#pragma once

// The whole program in a pseudo-terminal (80x25 unless planned otherwise), driven through its
// passes as a user would by the pass script: H = 10 at the height prompt, 1 at the repeat
// prompt for another pass, 2 for the last.
// What each run records is turned into figures by program_figures.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "probe/probe_counters.h"
#include "support/pass_script.h"
#include "support/pty_harness.h"

namespace bench {

using harness::Clock;

// The screens of a pass whose times the figures use, in the order they appear: those of the
// pass script that the end-to-end tests drive too.
using PassEvent = pass_script::PassScreen;
inline constexpr std::size_t pass_event_count = pass_script::pass_screen_count;

// For each event, the index of the output chunk after which the screen first showed it.
using PassTimeline = std::array<std::size_t, pass_event_count>;

// What the kernel says of the program at a repeat prompt, while it waits for the answer.
struct PassUsage {
    double resident_kib = 0;  // VmRSS
    double cpu_ms = 0;        // user + system since the exec
};

struct RunPlan {
    int passes = 1;
    bool probe = false;  // preload the allocation and write counter
    int echo_keys = 0;   // keys typed and erased at the first height prompt, each timed
    int columns = 80;    // the terminal's size
    int rows = 25;
    // After each timed key, one through `cat` in raw mode: the bare round trip it is
    // compared with.
    bool paired_round_trips = false;
    // The program, or the floor program that it is measured against.
    std::string binary = OUTFLOW_BINARY;
    // Run under callgrind, which counts the instructions it executes in user space: the
    // same work gives the same count in every run, whatever else the machine does.
    bool callgrind = false;
};

struct ProgramRun {
    std::string failure;  // empty when the program went through the script
    bool harness_broken = false;
    std::string output;
    std::vector<harness::OutputChunk> chunks;
    Clock::time_point started{};
    std::vector<PassTimeline> passes;
    std::optional<harness::ExitInfo> exit;
    // VmHWM of the program's own image, read at the last repeat prompt: ru_maxrss also counts
    // the copy of the harness that was forked before the exec.
    std::optional<double> peak_kib;
    std::vector<PassUsage> usage;  // one for each pass, read at its repeat prompt
    std::optional<probe::Counters> counters;
    std::optional<double> instructions;  // under callgrind
    std::vector<double> echo_microseconds;
    std::vector<double> round_trip_microseconds;  // the bare round trip after each timed key
};

ProgramRun run_program(const RunPlan& plan);

// Reference figures through the same harness.
struct ReferenceRun {
    std::string failure;
    bool harness_broken = false;
    std::vector<double> values;
};
// From the exec of the program to the first byte of its cleared screen.
ReferenceRun program_start_up();
// From the exec of `/bin/echo` to its first byte.
ReferenceRun echo_start_up();
// From the exec of a program that opens its terminal and writes one byte to it, to that
// byte: the floor of a start-up.
ReferenceRun tty_byte_start_up();

}  // namespace bench
