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
    more_than,
    exactly,
    report,  // no bound: shown for what it is
};

struct Target {
    const char* figure;
    Keep keep;
    double bound;
    const char* unit;          // after the bound: " bytes", "x", "x faster"
    const char* wording = "";  // said instead, where the bound alone would not say it
};

// "<= 811 bytes", ">= 10x faster", "(report)".
std::string target_text(const Target& target);
Verdict verdict_for(const Target& target, double measured);

namespace targets {

// Real6 against its peers, as ratios of times taken repetition by repetition.
inline constexpr Target multiply_vs_mpfr{"Real6 multiply vs MPFR 40-bit nearest-away",
                                         Keep::at_least, 10, "x faster"};
inline constexpr Target add_vs_mpfr{"Real6 add vs MPFR 40-bit nearest-away", Keep::at_least, 10,
                                    "x faster"};
inline constexpr Target multiply_vs_double{"Real6 multiply vs double (times as long)",
                                           Keep::at_most, 4.5, "x"};
inline constexpr Target add_vs_double{"Real6 add vs double (times as long)", Keep::at_most, 5, "x"};
// The same operations with their operands in an array of six-byte reals, whose index is
// multiplied by six before each load.
inline constexpr Target multiply_packed_vs_double{
    "Real6 multiply, its operands in an array of six-byte reals, vs double (times as long)",
    Keep::report, 0, ""};
inline constexpr Target add_packed_vs_double{
    "Real6 add, its operands in an array of six-byte reals, vs double (times as long)",
    Keep::report, 0, ""};
// What a binary Real6 operation pays before it starts: its two six-byte operands loaded, where
// a double is one load.
inline constexpr Target operands_vs_double{
    "Real6 operands alone (two loaded, joined by one exclusive or) vs double multiply (times as "
    "long)",
    Keep::report, 0, ""};
inline constexpr Target multiply_vs_fastest_peer{
    "Real6 multiply vs the fastest 40-bit software float (Boost cpp_bin_float, MPFR nearest)",
    Keep::at_least, 2, "x faster"};
inline constexpr Target add_vs_fastest_peer{
    "Real6 add vs the fastest 40-bit software float (Boost cpp_bin_float, MPFR nearest)",
    Keep::at_least, 2, "x faster"};
inline constexpr Target divide_vs_mpfr{"Real6 divide vs MPFR 40-bit nearest-away", Keep::at_least,
                                       5, "x faster"};
inline constexpr Target sqrt_vs_mpfr{"Real6 sqrt vs MPFR 40-bit nearest-away", Keep::at_least, 2,
                                     "x faster"};
inline constexpr Target reading_vs_mpfr{"text_to_real vs mpfr_strtofr", Keep::at_least, 4,
                                        "x faster"};
inline constexpr Target writing_vs_snprintf{
    "real_to_text, 2 decimals, vs snprintf(\"%.2f\") of a double", Keep::more_than, 1, "x faster"};
inline constexpr Target number_step_vs_double{
    "number step (read \"10\", x 19.62, sqrt, write 2 decimals) vs double", Keep::at_least, 1,
    "x as fast"};

// The whole program in pseudo-terminals.
inline constexpr Target bytes_one_pass{
    "bytes to the terminal, one pass at 80x25 (H = 10, answer 2)", Keep::at_most, 811, " bytes"};
inline constexpr Target bytes_further_pass{"bytes to the terminal, each further pass (10-pass run)",
                                           Keep::at_most, 790, " bytes"};
inline constexpr Target repeats_one_pass{"REP sequences (repeat the last character), one pass",
                                         Keep::exactly, 0, ""};
inline constexpr Target writes_one_pass{
    "write() calls to the terminal, one pass, against the moments a user can see", Keep::at_most, 1,
    "x", "<= 1 per moment (1x)"};
inline constexpr Target writes_further_pass{
    "write() calls, each further pass (5-pass run), against the moments a user can see",
    Keep::at_most, 1, "x", "<= 1 per moment (1x)"};
inline constexpr Target sleeps_per_pause{"calls that can sleep, in each pause of one pass",
                                         Keep::at_most, 1, ""};
inline constexpr Target cpu_one_pass{"processor time, one pass (user + system)", Keep::report, 0,
                                     ""};
inline constexpr Target cpu_largest{"processor time, one pass at 256x256 against 80x25",
                                    Keep::at_most, 1.5, "x"};
inline constexpr Target cpu_further_pass{"processor time, each further pass (10-pass run)",
                                         Keep::report, 0, ""};
inline constexpr Target cpu_further_vs_floor{
    "processor time, each further pass, against the floor program's", Keep::at_most, 1.15, "x"};
inline constexpr Target cpu_per_key{"processor time per typed key (126 keys)", Keep::report, 0, ""};
inline constexpr Target lateness_median{"pause lateness, median", Keep::at_most, 0.5, " ms late"};
inline constexpr Target lateness_max{"pause lateness, max", Keep::at_most, 2, " ms"};
inline constexpr Target lateness_min{"pause lateness, min", Keep::at_least, 0, " ms",
                                     ">= 0 ms (never early)"};
inline constexpr Target echo_latency{"echo latency, median of 1,000 keys (key to echo)",
                                     Keep::report, 0, ""};
inline constexpr Target round_trip{
    "bare pseudo-terminal round trip (cat in raw mode), after each key", Keep::report, 0, ""};
inline constexpr Target echo_vs_round_trip{"echo latency against the bare round trip, key by key",
                                           Keep::at_most, 1.3, "x"};
inline constexpr Target start_up{"start-up: exec to the first byte of the cleared screen",
                                 Keep::report, 0, ""};
inline constexpr Target start_up_vs_tty_byte{
    "start-up against a program that writes one byte to /dev/tty", Keep::at_most, 1.35, "x"};
inline constexpr Target echo_start_up{"exec to the first byte of /bin/echo", Keep::report, 0, ""};
inline constexpr Target libraries{"shared libraries the binary needs (ldd)", Keep::exactly, 1, "",
                                  "libc alone"};
inline constexpr Target binary_size{"size of the binary", Keep::at_most, 100000, " bytes"};
inline constexpr Target peak_resident{"peak RSS (VmHWM at the end of the pass)", Keep::report, 0,
                                      ""};
inline constexpr Target allocations{"heap allocations over 1 and over 5 passes", Keep::exactly, 0,
                                    "", "5 passes = 1 pass"};
inline constexpr Target resident_flat{
    "100-pass run: resident memory (VmRSS) after the last pass against the first", Keep::at_most, 1,
    " page", "<= first + a page"};
inline constexpr Target cpu_flat{
    "100-pass run: processor time per pass, the last passes against the first", Keep::at_most, 1.2,
    "x"};

}  // namespace targets

}  // namespace bench
