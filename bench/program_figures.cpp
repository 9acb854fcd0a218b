/*
 * Turns the recorded runs into table rows judged against their targets, and into lines of notes
 * for beneath the table. Small extractors read one number from a run, `of` withholds it when the
 * run did not complete, and `each_more` and `ratio_of` combine two such numbers. A missing number
 * travels as an empty optional until `value_row` turns it into a "not measured" row carrying the
 * failure text, so one failed run does not stop the rest of the table. Nothing here starts a
 * program or changes a run: the functions read a finished ProgramRuns and append to vectors that
 * their callers own.
 */
#include "program_figures.h"

#include <unistd.h>

#include <algorithm>
#include <functional>

#include "output_breakdown.h"
#include "pause_timing.h"
#include "targets.h"

namespace bench {

namespace {

using Value = std::function<std::optional<double>(const ProgramRun&)>;

// Both tests are needed. A run can have its exit and still fail afterwards, when the probe's
// counters or callgrind's totals cannot be read, and a default ProgramRun that was not run has no
// failure text but no exit either.
bool completed(const ProgramRun& run) {
    return run.failure.empty() && run.exit.has_value();
}

// "no result" covers a run that reports no failure yet lacks the number asked for, such as one
// with too few usage readings.
std::string failure_of(const ProgramRun& run) {
    return run.failure.empty() ? "no result" : run.failure;
}

// The value of a run that went through its script.
std::optional<double> of(const ProgramRun& run, const Value& value) {
    // This check is what lets an extractor dereference `run.exit` without testing it.
    if (!completed(run)) return std::nullopt;
    return value(run);
}

// A size is there for every run, even a failed one that stopped halfway, so `of` has to keep
// partial output out of the figures.
std::optional<double> bytes_of(const ProgramRun& run) {
    return static_cast<double>(run.output.size());
}

// Dereferences `exit` unchecked, so it may be called only on a completed run, as it is through
// `of`.
std::optional<double> cpu_ms_of(const ProgramRun& run) {
    return run.exit->cpu_seconds() * 1000;
}

// The counters are filled only for a run launched with the probe that also ended; for others this
// is empty, not zero.
std::optional<double> writes_of(const ProgramRun& run) {
    if (!run.counters) return std::nullopt;
    return static_cast<double>(run.counters->terminal_writes);
}

// Set only by a run under callgrind, and passed on as it is, empty or not.
std::optional<double> instructions_of(const ProgramRun& run) {
    return run.instructions;
}

// What `longer` costs beyond `shorter`, divided by `per`: the cost of each further pass, or
// of each key.
std::optional<double> each_more(const ProgramRun& longer, const ProgramRun& shorter, int per,
                                const Value& value) {
    // Subtracting the shorter run cancels the start-up and first pass that both share. With `per`
    // 9, a ten-pass run of 9500 bytes and a one-pass run of 5000 give (9500 - 5000) / 9 = 500
    // bytes for each further pass.
    const auto more = of(longer, value);
    const auto less = of(shorter, value);
    if (!more || !less) return std::nullopt;
    return (*more - *less) / per;
}

// The denominator can itself be a difference between two runs, so it may come out as zero or
// below; a ratio to that would mean nothing, and the row becomes "not measured".
std::optional<double> ratio_of(std::optional<double> numerator, std::optional<double> denominator) {
    if (!numerator || !denominator || *denominator <= 0) return std::nullopt;
    return *numerator / *denominator;
}

// "182.3k"
std::string thousands(double value) {
    return format_number(value / 1000, 1) + "k";
}

// The one place where a missing value becomes a row: `failure` is used only without a value and
// `text` only with one. The verdict is taken from the unrounded value, so a figure printed as
// equal to its limit can still fall on either side of it.
FigureRow value_row(const Target& target, std::optional<double> value, const std::string& text,
                    const std::string& failure) {
    if (!value) return {target.figure, target_text(target), failure, Verdict::not_measured};
    return {target.figure, target_text(target), text, verdict_for(target, *value)};
}

FigureRow number_row(const Target& target, std::optional<double> value, int decimals,
                     const std::string& unit, const std::string& failure,
                     const std::string& beside = "") {
    // The text is built before `value_row` can look at the value, so the test must stand here:
    // formatting an empty optional would be undefined.
    return value_row(target, value, value ? format_number(*value, decimals) + unit + beside : "",
                     failure);
}

FigureRow instructions_row(const Target& target, std::optional<double> value,
                           const std::string& failure, const std::string& beside = "") {
    return value_row(target, value, value ? thousands(*value) + beside : "", failure);
}

// "1.16x (0.596 / 0.511 ms)"
FigureRow ratio_row(const Target& target, std::optional<double> numerator,
                    std::optional<double> denominator, const std::string& failure, int decimals,
                    const std::string& unit) {
    // A ratio exists only when both operands do, so testing it alone is enough before both are
    // dereferenced for the text.
    const auto ratio = ratio_of(numerator, denominator);
    return value_row(target, ratio,
                     ratio
                         ? format_number(*ratio, 2) + "x (" + format_number(*numerator, decimals) +
                               " / " + format_number(*denominator, decimals) + unit + ")"
                         : "",
                     failure);
}

FigureRow instructions_ratio_row(const Target& target, std::optional<double> numerator,
                                 std::optional<double> denominator, const std::string& failure) {
    const auto ratio = ratio_of(numerator, denominator);
    return value_row(target, ratio,
                     ratio ? format_number(*ratio, 2) + "x (" + thousands(*numerator) + " / " +
                                 thousands(*denominator) + ")"
                           : "",
                     failure);
}

// The processor time of each pass from the second on: the difference between its repeat
// prompt and the last, where the program waits for the answer. The first pass also carries
// the start-up.
std::vector<double> pass_cpu_ms(const ProgramRun& run) {
    // A run of n readings gives n - 1 differences, and the entry at index k belongs to pass k + 2.
    // Readings of 5.0, 5.6 and 6.1 ms give 0.6 for pass 2 and 0.5 for pass 3. With one reading or
    // none the result is empty.
    std::vector<double> each;
    for (std::size_t i = 1; i < run.usage.size(); ++i)
        each.push_back(run.usage[i].cpu_ms - run.usage[i - 1].cpu_ms);
    return each;
}

// The median processor time of passes `first` to `last` (2 or more), each counted from the
// repeat prompt before it: a median, as a pass now and then is charged a wake-up or two of
// the machine's.
std::optional<double> median_pass_cpu_ms(const ProgramRun& run, int first, int last) {
    if (!completed(run)) return std::nullopt;
    const std::vector<double> each = pass_cpu_ms(run);
    // Reaching pass `last` takes last - 1 differences: 9 for pass 10. Fewer means that readings
    // are missing, and slicing would then run past the end.
    if (each.size() < static_cast<std::size_t>(last - 1)) return std::nullopt;
    // Pass p sits at index p - 2 and the end is exclusive. Passes 2 to 10 are indices 0 to 8, and
    // passes 91 to 100 are indices 89 to 98. `first` must be at least 2 and not above `last`: that
    // keeps the slice non-empty, which the dereference below relies on.
    const auto spread =
        spread_of(std::vector<double>(each.begin() + (first - 2), each.begin() + (last - 1)));
    return spread->median;
}

// Every pause of every pass of a run: how late the output after it came, and how many calls
// that can sleep the program began within it.
struct PauseFigures {
    // Milliseconds beyond the pause's nominal length; negative when the output came early.
    std::vector<double> late_ms;
    std::vector<double> sleeps;
};

PauseFigures pause_figures(const ProgramRun& run) {
    PauseFigures figures;
    // A run that stopped midway may hold some finished passes; they are left out, so that the
    // spreads describe whole runs.
    if (!completed(run)) return figures;
    for (const PassTimeline& timeline : run.passes) {
        for (const Pause& pause : pass_pauses) {
            figures.late_ms.push_back(seen_pause_ms(run, timeline, pause) - pause.nominal_ms);
            // A pause for which no count can be given is left out, not entered as zero, so
            // `sleeps` can be shorter than `late_ms`.
            if (const auto n = sleeps_in_pause(run, timeline, pause)) figures.sleeps.push_back(*n);
        }
    }
    return figures;
}

// Judged by the pause that slept most: every pause is to wake once, at its end.
FigureRow sleeps_row(const ProgramRuns& runs) {
    // The verdict rests on the program's own pauses. The floor's maximum is there for comparison,
    // and without it the text shows "-" and the row is still judged.
    const auto sleeps = spread_of(pause_figures(runs.probed_five).sleeps);
    const auto floor = spread_of(pause_figures(runs.floor_probed_one).sleeps);
    if (!sleeps) return value_row(targets::sleeps_per_pause, {}, "", failure_of(runs.probed_five));
    // With 7 pauses in a pass, five passes give up to 35 counts, so the text may read "most 1 in
    // 35 pauses; floor 1".
    return value_row(targets::sleeps_per_pause, sleeps->max,
                     "most " + format_number(sleeps->max, 0) + " in " +
                         std::to_string(sleeps->count) + " pauses; floor " +
                         (floor ? format_number(floor->max, 0) : "-"),
                     "");
}

// One spread feeds three rows, so the median and both extremes describe the same pauses. Without a
// spread a single row, the median's, carries the failure for the three.
std::vector<FigureRow> pause_rows(const ProgramRuns& runs) {
    const auto late = spread_of(pause_figures(runs.probed_five).late_ms);
    if (!late) return {value_row(targets::lateness_median, {}, "", failure_of(runs.probed_five))};
    const auto row = [](const Target& target, double ms, const std::string& beside) {
        return value_row(target, ms, format_number(ms, 3) + " ms" + beside, "");
    };
    return {
        row(targets::lateness_median, late->median,
            " (" + std::to_string(late->count) + " pauses)"),
        row(targets::lateness_max, late->max, ""),
        row(targets::lateness_min, late->min, ""),
    };
}

// Keeps "no values" as an empty optional, which the row builders and `ratio_of` understand.
std::optional<double> median_of(const std::vector<double>& values) {
    const auto spread = spread_of(values);
    if (!spread) return std::nullopt;
    return spread->median;
}

// Pools the values of the repeated start-ups. A failed start adds no value, so the median is taken
// over those that succeeded, and it is empty only when none did.
std::optional<double> reference_median(const std::vector<ReferenceRun>& runs) {
    std::vector<double> values;
    for (const ReferenceRun& run : runs)
        values.insert(values.end(), run.values.begin(), run.values.end());
    return median_of(values);
}

// Gives the first failure found. It is also evaluated when a median exists, in which case
// `value_row` ignores the text.
std::string reference_failure(const std::vector<ReferenceRun>& runs) {
    for (const ReferenceRun& run : runs) {
        if (!run.failure.empty()) return run.failure;
    }
    return "no run";
}

// Judges what four further passes allocate together, without dividing: 12 allocations in one pass
// and 12 in five give 0, while 12 and 16 give 4. The text shows both raw counts, and the bytes are
// those of the one-pass run.
FigureRow allocation_row(const ProgramRuns& runs) {
    const auto count = [](const ProgramRun& run) -> std::optional<double> {
        if (!run.counters) return std::nullopt;
        return static_cast<double>(run.counters->allocations);
    };
    const auto one = of(runs.probed_one, count);
    const auto five = of(runs.probed_five, count);
    // Reports the one-pass run first when both are missing.
    if (!one || !five) {
        return value_row(targets::allocations, {}, "",
                         failure_of(!one ? runs.probed_one : runs.probed_five));
    }
    // `one` holding a value proves that the one-pass run has counters, so they are dereferenced
    // below without a test.
    return value_row(targets::allocations, *five - *one,
                     format_number(*one, 0) + " / " + format_number(*five, 0) + " (" +
                         std::to_string(runs.probed_one.counters->allocated_bytes) + " B)",
                     "");
}

// The figures of what the program costs beyond its bytes: processor time, each beside the
// user instructions of the same work.
void add_cost_rows(const ProgramRuns& runs, std::vector<FigureRow>& rows) {
    using namespace targets;
    rows.push_back(
        number_row(cpu_one_pass, of(runs.plain, cpu_ms_of), 2, " ms", failure_of(runs.plain)));
    rows.push_back(instructions_row(instructions_one_pass, of(runs.counted_one, instructions_of),
                                    failure_of(runs.counted_one)));

    // Usage is read at each repeat prompt, so processor time can be split by pass within one long
    // run. Both programs are measured over the same passes, 2 to 10.
    const auto further_ms = median_pass_cpu_ms(runs.ten, 2, ten_passes);
    const auto floor_ms = median_pass_cpu_ms(runs.floor_ten, 2, ten_passes);
    // Callgrind yields one total for a whole run, so the cost of a pass comes from two runs.
    // Totals of 1400k for three passes and 1000k for one give 400k / 2 = 200k.
    const auto further =
        each_more(runs.counted_three, runs.counted_one, three_passes - 1, instructions_of);
    const auto floor = each_more(runs.floor_counted_three, runs.floor_counted_one, three_passes - 1,
                                 instructions_of);
    // The "2-10" in the text is fixed and has to follow `ten_passes` if that changes.
    rows.push_back(number_row(cpu_further_pass, further_ms, 3, " ms", failure_of(runs.ten),
                              " (median of passes 2-10)"));
    rows.push_back(instructions_row(instructions_further_pass, further,
                                    failure_of(runs.counted_three),
                                    floor ? "; floor " + thousands(*floor) : ""));
    // The failure named is the floor's, since the row for the program's own further pass already
    // carries that of the ten-pass run.
    rows.push_back(ratio_row(cpu_further_vs_floor, further_ms, floor_ms, failure_of(runs.floor_ten),
                             3, " ms"));
    rows.push_back(instructions_ratio_row(instructions_further_vs_floor, further, floor,
                                          failure_of(runs.floor_counted_three)));

    // Compares whole one-pass runs, so the start-up is part of both sides.
    rows.push_back(ratio_row(cpu_largest, of(runs.largest, cpu_ms_of), of(runs.plain, cpu_ms_of),
                             failure_of(runs.largest), 2, " ms"));
    rows.push_back(instructions_ratio_row(
        instructions_largest, of(runs.counted_largest, instructions_of),
        of(runs.counted_one, instructions_of), failure_of(runs.counted_largest)));

    // Holds milliseconds per key until the next statement multiplies by 1000. A keyed run that
    // takes 0.63 ms more over 126 keys gives 0.005 ms, shown as 5.0 us. An empty value is passed
    // on unchanged.
    const auto key_us = each_more(runs.keyed, runs.plain, typed_keys, cpu_ms_of);
    rows.push_back(number_row(cpu_per_key, key_us ? *key_us * 1000 : key_us, 1, " us",
                              failure_of(runs.keyed)));
    rows.push_back(instructions_row(
        instructions_per_key,
        each_more(runs.counted_keyed, runs.counted_one, typed_keys, instructions_of),
        failure_of(runs.counted_keyed)));
}

std::optional<double> median_echo(const ProgramRun& run) {
    return median_of(run.echo_microseconds);
}

// Filled only in a run that paired its keys with round trips through the bare echo; otherwise the
// list is empty and so is the median.
std::optional<double> median_round_trip(const ProgramRun& run) {
    return median_of(run.round_trip_microseconds);
}

// A pass allocates nothing and touches the pages the first pass touched, so the resident set
// after the last pass must be the one after the first: one page of slack for a page of the
// stack or of a library that the kernel happens to fault in late.
FigureRow resident_flat_row(const ProgramRun& run) {
    const double page_kib = static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
    // A reading that fails is skipped when the run is recorded, so only a full hundred proves that
    // the front and back entries are those of passes 1 and 100.
    if (!completed(run) || run.usage.size() != static_cast<std::size_t>(hundred_passes))
        return value_row(targets::resident_flat, {}, "", failure_of(run));
    const double first = run.usage.front().resident_kib;
    const double growth = run.usage.back().resident_kib - first;
    // Judged in pages but printed in KiB: with pages of 4 KiB, a growth of 4 KiB is judged as 1.
    return value_row(
        targets::resident_flat, growth / page_kib,
        "+" + format_number(growth, 0) + " KiB over " + format_number(first, 0) + " KiB", "");
}

// Every pass does the same work, so it must not grow with the passes before it, as it would
// with anything kept or searched from pass to pass. Counted in instructions, passes 2-100
// against passes 2-3 of the short run, the machine cannot move the figure.
void add_long_rows(const ProgramRuns& runs, std::vector<FigureRow>& rows) {
    // The long runs are optional. When one was not made its rows are left out altogether, where a
    // run that was made and failed still yields rows that say so.
    if (runs.hundred) {
        rows.push_back(resident_flat_row(*runs.hundred));
        // Ten passes at each end: 91 to 100 against 2 to 11. Pass 1 is in neither, as it carries
        // the start-up.
        rows.push_back(ratio_row(
            targets::cpu_flat,
            median_pass_cpu_ms(*runs.hundred, hundred_passes - 9, hundred_passes),
            median_pass_cpu_ms(*runs.hundred, 2, 11), failure_of(*runs.hundred), 3, " ms"));
    }
    if (runs.counted_hundred) {
        // Both sides subtract the same one-pass run: the hundred-pass total gives a mean over 99
        // further passes, the three-pass total one over 2. If each further pass costs 200k, both
        // come to 200k and the ratio is 1.
        rows.push_back(instructions_ratio_row(
            targets::instructions_flat,
            each_more(*runs.counted_hundred, runs.counted_one, hundred_passes - 1, instructions_of),
            each_more(runs.counted_three, runs.counted_one, three_passes - 1, instructions_of),
            failure_of(*runs.counted_hundred)));
    }
}

}  // namespace

// The order of the pushes is the order of the rows returned.
std::vector<FigureRow> program_rows(const ProgramRuns& runs) {
    using namespace targets;
    std::vector<FigureRow> rows;
    rows.push_back(
        number_row(bytes_one_pass, of(runs.plain, bytes_of), 0, " B", failure_of(runs.plain)));
    rows.push_back(number_row(bytes_further_pass,
                              each_more(runs.ten, runs.plain, ten_passes - 1, bytes_of), 0, " B",
                              failure_of(runs.ten)));
    rows.push_back(number_row(repeats_one_pass,
                              of(runs.plain,
                                 [](const ProgramRun& run) {
                                     return std::optional<double>(
                                         static_cast<double>(repeat_sequences(run.output)));
                                 }),
                              0, "", failure_of(runs.plain)));
    // One write for each moment a user can see the screen of a pass: its 7 pauses, its 5 key
    // waits and, for the last pass, its end.
    const auto floor_writes = of(runs.floor_probed_one, writes_of);
    // By that count one pass makes 7 + 5 + 1 = 13 writes.
    rows.push_back(number_row(writes_one_pass, of(runs.probed_one, writes_of), 0, "",
                              failure_of(runs.probed_one),
                              floor_writes ? "; floor " + format_number(*floor_writes, 0) : ""));
    // The end of the program is shown once however many passes it makes, so a further pass adds 7
    // + 5 = 12 writes: five passes make 61, and (61 - 13) / 4 = 12. The one decimal shows when the
    // passes do not all write alike.
    rows.push_back(
        number_row(writes_further_pass,
                   each_more(runs.probed_five, runs.probed_one, five_passes - 1, writes_of), 1, "",
                   failure_of(runs.probed_five)));
    rows.push_back(sleeps_row(runs));
    for (FigureRow& row : pause_rows(runs))
        rows.push_back(row);
    add_cost_rows(runs, rows);
    rows.push_back(number_row(echo_latency, of(runs.echoes, median_echo), 1, " us",
                              failure_of(runs.echoes),
                              " (" + std::to_string(echoed_keys) + " keys)"));
    // A ratio of two medians taken from the same run, not a median of ratios key by key.
    rows.push_back(ratio_row(echo_vs_round_trip, of(runs.echoes, median_echo),
                             of(runs.echoes, median_round_trip), failure_of(runs.echoes), 1,
                             " us"));
    rows.push_back(number_row(start_up, reference_median(runs.program_starts), 2, " ms",
                              reference_failure(runs.program_starts)));
    // Shows the anchor's failure; that of the program's own starts is already in the row before.
    rows.push_back(ratio_row(start_up_vs_tty_byte, reference_median(runs.program_starts),
                             reference_median(runs.tty_byte_starts),
                             reference_failure(runs.tty_byte_starts), 2, " ms"));
    rows.push_back(number_row(peak_resident,
                              of(runs.plain,
                                 [](const ProgramRun& run) -> std::optional<double> {
                                     // The high-water mark is read at the last repeat prompt,
                                     // while the process still lives, and is empty if the kernel's
                                     // status could not be read.
                                     if (!run.peak_kib) return std::nullopt;
                                     // From KiB to MiB: 1536 becomes 1.50.
                                     return *run.peak_kib / 1024.0;
                                 }),
                              2, " MiB", failure_of(runs.plain)));
    rows.push_back(allocation_row(runs));
    add_long_rows(runs, rows);
    return rows;
}

namespace {

// Groups the lateness by pause across the passes, where `pause_figures` pools it all, so that a
// single pause that is late in each pass stands out.
void add_pause_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    const ProgramRun& run = runs.probed_five;
    if (!completed(run)) return;
    for (const Pause& pause : pass_pauses) {
        // Gets one value per pass, so a completed run with at least one pass leaves it non-empty,
        // as the dereference of its spread requires.
        std::vector<double> late;
        for (const PassTimeline& timeline : run.passes)
            late.push_back(seen_pause_ms(run, timeline, pause) - pause.nominal_ms);
        lines.push_back("  pause " + std::string(pause.name) + " (" +
                        format_number(pause.nominal_ms, 0) + " ms): late by " +
                        format_spread(*spread_of(late), 3, " ms"));
    }
}

void add_byte_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    if (!completed(runs.plain)) return;
    std::string line = "  bytes of one pass: " + std::to_string(runs.plain.output.size()) + " =";
    bool first = true;
    // The separator follows a flag and not the index, because the classes skipped for having no
    // bytes may come first.
    for (const ByteClass& part : break_down_output(runs.plain.output)) {
        if (part.bytes == 0) continue;
        line += first ? " " : ", ";
        line += part.name + " " + std::to_string(part.bytes) + " (" +
                std::to_string(part.sequences) + ")";
        first = false;
    }
    lines.push_back(line);
    // The floor is a fair anchor only while it sends what the program sends.
    const ProgramRun& floor = runs.floor_probed_one;
    // Returns with the program's own breakdown already added; only the comparison is dropped.
    if (!completed(floor)) return;
    // The outputs are compared byte for byte, so two of equal length can still be reported as
    // different.
    lines.push_back("  the floor program sent " + std::to_string(floor.output.size()) +
                    " bytes in one pass, " +
                    (floor.output == runs.plain.output
                         ? "the program's very bytes"
                         : "not the program's " + std::to_string(runs.plain.output.size())));
}

void add_write_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    const ProgramRun& run = runs.probed_one;
    if (!completed(run) || !run.counters) return;
    const probe::Counters& counters = *run.counters;
    std::string sizes;
    // Bounded by the writes recorded, not by those made: past the capacity of the array the count
    // in the line goes on growing while the list of sizes stops.
    for (std::uint32_t i = 0; i < counters.recorded_writes; ++i)
        sizes += (i > 0 ? " " : "") + std::to_string(counters.write_sizes[i]);
    lines.push_back("  sizes of the " + std::to_string(counters.terminal_writes) +
                    " terminal writes of one pass: " + sizes);
    // Added only when the two disagree. They can, because a terminal may add bytes on the way to
    // the master, such as echoed input or a carriage return before a newline.
    if (counters.terminal_bytes != run.output.size()) {
        lines.push_back("  the writes carried " + std::to_string(counters.terminal_bytes) +
                        " bytes, the master read " + std::to_string(run.output.size()));
    }
    if (counters.other_writes != 0)
        lines.push_back("  writes to other descriptors: " + std::to_string(counters.other_writes));
}

void add_start_up_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    // The start of /bin/echo serves as a note alone and no target judges it, so without a value
    // the line is simply left out.
    if (const auto echo = reference_median(runs.echo_starts))
        lines.push_back("  exec to the first byte of /bin/echo: " + format_number(*echo, 2) +
                        " ms");
}

}  // namespace

std::vector<std::string> program_details(const ProgramRuns& runs) {
    std::vector<std::string> lines;
    add_pause_details(runs, lines);
    add_byte_details(runs, lines);
    add_write_details(runs, lines);
    add_start_up_details(runs, lines);
    // The labels do not follow the field names: "counted" marks the probed runs, and "callgrind"
    // the fields that begin with `counted`. The pointers refer into `runs`, which outlives this
    // list, and are null for a long run that was not made.
    const std::vector<std::pair<const char*, const ProgramRun*>> named = {
        {"one-pass", &runs.plain},
        {"counted one-pass", &runs.probed_one},
        {"counted five-pass", &runs.probed_five},
        {"256x256", &runs.largest},
        {"ten-pass", &runs.ten},
        {"keyed", &runs.keyed},
        {"echo", &runs.echoes},
        {"callgrind one-pass", &runs.counted_one},
        {"callgrind three-pass", &runs.counted_three},
        {"callgrind 256x256", &runs.counted_largest},
        {"callgrind keyed", &runs.counted_keyed},
        {"floor counted one-pass", &runs.floor_probed_one},
        {"floor ten-pass", &runs.floor_ten},
        {"floor callgrind one-pass", &runs.floor_counted_one},
        {"floor callgrind three-pass", &runs.floor_counted_three},
        {"hundred-pass", runs.hundred ? &*runs.hundred : nullptr},
        {"callgrind hundred-pass", runs.counted_hundred ? &*runs.counted_hundred : nullptr},
    };
    // Names each run that failed. A row in the table shows the failure of one run only, though its
    // figure may need two.
    for (const auto& [name, run] : named) {
        if (run != nullptr && !run->failure.empty())
            lines.push_back("  " + std::string(name) + " run: " + run->failure);
    }
    return lines;
}

// Separates a fault of the bench from a finding about the program: a script that gave up waiting
// sets only `failure`, and does not count here. A run added to ProgramRuns has to be added to this
// list by hand.
bool harness_broken(const ProgramRuns& runs) {
    for (const ProgramRun* run :
         {&runs.plain, &runs.probed_one, &runs.probed_five, &runs.largest, &runs.ten, &runs.keyed,
          &runs.echoes, &runs.counted_one, &runs.counted_three, &runs.counted_largest,
          &runs.counted_keyed, &runs.floor_probed_one, &runs.floor_ten, &runs.floor_counted_one,
          &runs.floor_counted_three}) {
        if (run->harness_broken) return true;
    }
    if ((runs.hundred && runs.hundred->harness_broken) ||
        (runs.counted_hundred && runs.counted_hundred->harness_broken))
        return true;
    // An empty group passes, since no start in it can have broken.
    for (const auto* group : {&runs.program_starts, &runs.tty_byte_starts, &runs.echo_starts}) {
        for (const ReferenceRun& run : *group) {
            if (run.harness_broken) return true;
        }
    }
    return false;
}

}  // namespace bench
