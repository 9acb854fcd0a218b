#pragma once

// Every figure of `make bench` in one table: what it is called, the bound it must keep and the
// unit of that bound. The figure code takes each row's name and target from here, and its
// verdict from verdict_for; a figure with no anchor to measure it against is a report.

#include <string>

#include "figure_table.h"

namespace bench {

enum class Keep {
    at_most,
    at_least,
    exactly,
    report,  // no bound: shown for what it is
};

struct Target {
    const char* figure;
    Keep keep;
    double bound;
    const char* unit;          // after the bound: " B", "x", "x faster"
    const char* wording = "";  // said instead, where the bound alone would not say it
};

// "<= 800 B", ">= 10x faster", "(report)".
std::string target_text(const Target& target);
Verdict verdict_for(const Target& target, double measured);

namespace targets {

// Real6 against double in the shapes the program and its users meet, as times as long: an
// array of six-byte reals, a chain of steps each waiting for the one before, operands and
// result in global variables, and the program's whole number step.
inline constexpr Target multiply_array{"Real6 multiply, packed array, vs double", Keep::at_most,
                                       3.5, "x"};
inline constexpr Target multiply_chain{"Real6 multiply, dependent chain, vs double", Keep::at_most,
                                       3.5, "x"};
inline constexpr Target multiply_globals{"Real6 multiply, globals, vs double", Keep::report, 0, ""};
inline constexpr Target add_array{"Real6 add, packed array, vs double", Keep::at_most, 3.8, "x"};
inline constexpr Target add_chain{"Real6 add, dependent chain, vs double", Keep::report, 0, ""};
inline constexpr Target add_globals{"Real6 add, globals, vs double", Keep::report, 0, ""};
inline constexpr Target number_step{"number step: read H, V = sqrt(19.62 H), write V",
                                    Keep::at_most, 1.3, "x", "<= 1.3x double's"};

// Real6 against the software floats of the same 40 bits, as times faster.
inline constexpr Target multiply_vs_mpfr{"Real6 multiply vs MPFR 40-bit ties away", Keep::at_least,
                                         10, "x faster"};
inline constexpr Target add_vs_mpfr{"Real6 add vs MPFR 40-bit ties away", Keep::at_least, 10,
                                    "x faster"};
inline constexpr Target divide_vs_mpfr{"Real6 divide vs MPFR 40-bit ties away", Keep::at_least, 5,
                                       "x faster"};
inline constexpr Target sqrt_vs_mpfr{"Real6 sqrt vs MPFR 40-bit ties away", Keep::at_least, 2,
                                     "x faster"};
inline constexpr Target multiply_vs_peer{"Real6 multiply vs fastest 40-bit peer", Keep::at_least, 2,
                                         "x faster"};
inline constexpr Target add_vs_peer{"Real6 add vs fastest 40-bit peer", Keep::at_least, 2,
                                    "x faster"};

// The whole program in pseudo-terminals.
inline constexpr Target bytes_one_pass{"bytes to the terminal, one pass", Keep::at_most, 800, " B"};
inline constexpr Target bytes_further_pass{"bytes to the terminal, each further pass",
                                           Keep::at_most, 790, " B"};
inline constexpr Target repeats_one_pass{"REP sequences, one pass", Keep::exactly, 0, ""};
inline constexpr Target writes_one_pass{"write() calls, one pass", Keep::at_most, 13, ""};
inline constexpr Target writes_further_pass{"write() calls, each further pass", Keep::at_most, 12,
                                            ""};
inline constexpr Target sleeps_per_pause{"calls that can sleep, per pause", Keep::at_most, 1, ""};
inline constexpr Target lateness_median{"pause lateness, median", Keep::at_most, 0.5, " ms"};
inline constexpr Target lateness_max{"pause lateness, max", Keep::at_most, 2, " ms"};
inline constexpr Target lateness_min{"pause lateness, min", Keep::at_least, 0, " ms",
                                     ">= 0 (never early)"};
// Processor time, each beside its user instructions under callgrind: the same work counted
// the same way in every run, where processor time moves with the machine.
inline constexpr Target cpu_one_pass{"processor time, one pass", Keep::report, 0, ""};
inline constexpr Target instructions_one_pass{"  user instructions, one pass", Keep::report, 0, ""};
inline constexpr Target cpu_further_pass{"processor time, each further pass", Keep::report, 0, ""};
inline constexpr Target instructions_further_pass{"  user instructions, each further pass",
                                                  Keep::at_most, 80000, ""};
inline constexpr Target cpu_further_vs_floor{"processor time, further pass vs floor", Keep::at_most,
                                             1.1, "x"};
inline constexpr Target instructions_further_vs_floor{"  user instructions, further pass vs floor",
                                                      Keep::report, 0, ""};
inline constexpr Target cpu_largest{"processor time, one pass, 256x256 vs 80x25", Keep::at_most,
                                    1.5, "x"};
inline constexpr Target instructions_largest{"  user instructions, 256x256 vs 80x25", Keep::report,
                                             0, ""};
inline constexpr Target cpu_per_key{"processor time per typed key", Keep::report, 0, ""};
inline constexpr Target instructions_per_key{"  user instructions per typed key", Keep::report, 0,
                                             ""};
inline constexpr Target echo_latency{"echo latency, median (key to echo)", Keep::report, 0, ""};
inline constexpr Target echo_vs_round_trip{"echo latency vs bare pty round trip", Keep::at_most,
                                           1.3, "x"};
inline constexpr Target start_up{"start-up, exec to the cleared screen", Keep::report, 0, ""};
inline constexpr Target start_up_vs_tty_byte{"start-up vs one byte to /dev/tty", Keep::at_most,
                                             1.35, "x"};
inline constexpr Target peak_resident{"peak RSS (VmHWM)", Keep::report, 0, ""};
inline constexpr Target allocations{"heap allocations, 1 and 5 passes", Keep::exactly, 0, "",
                                    "5 passes = 1"};
inline constexpr Target libraries{"shared libraries (ldd)", Keep::exactly, 1, "", "libc alone"};
inline constexpr Target binary_size{"size of the binary", Keep::at_most, 100000, " B"};

// make bench-long: a hundred passes.
inline constexpr Target resident_flat{"100 passes: VmRSS after the last vs the first",
                                      Keep::at_most, 1, " page", "<= + a page"};
inline constexpr Target instructions_flat{"100 passes: instructions per pass vs 2-3", Keep::at_most,
                                          1.01, "x"};
inline constexpr Target cpu_flat{"100 passes: processor time, 91-100 vs 2-11", Keep::report, 0, ""};

}  // namespace targets

}  // namespace bench
