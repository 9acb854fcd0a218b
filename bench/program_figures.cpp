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

bool completed(const ProgramRun& run) {
    return run.failure.empty() && run.exit.has_value();
}

// The value of each completed run that has one.
std::vector<double> collect(const std::vector<ProgramRun>& runs, const Value& value) {
    std::vector<double> values;
    for (const ProgramRun& run : runs) {
        if (!completed(run)) continue;
        if (const auto v = value(run)) values.push_back(*v);
    }
    return values;
}

std::string first_failure(const std::vector<ProgramRun>& runs) {
    for (const ProgramRun& run : runs) {
        if (!run.failure.empty()) return run.failure;
    }
    return "no run";
}

FigureRow row_for(const Target& target, const std::string& measured = "") {
    return {target.figure, target_text(target), measured, Verdict::not_measured};
}

// A row judged by the median of `values`; `beside` follows it.
FigureRow median_row(const Target& target, const std::vector<double>& values,
                     const std::vector<ProgramRun>& runs, int decimals, const std::string& unit,
                     const std::string& beside = "") {
    FigureRow row = row_for(target, first_failure(runs));
    const auto spread = spread_of(values);
    if (!spread) return row;
    row.measured = format_spread(*spread, decimals, unit) + beside;
    row.verdict = verdict_for(target, spread->median);
    return row;
}

std::optional<double> median_of(const std::vector<ProgramRun>& runs, const Value& value) {
    const auto spread = spread_of(collect(runs, value));
    if (!spread) return std::nullopt;
    return spread->median;
}

std::optional<double> bytes_of(const ProgramRun& run) {
    return static_cast<double>(run.output.size());
}

std::optional<double> cpu_ms_of(const ProgramRun& run) {
    return run.exit->cpu_seconds() * 1000;
}

std::optional<double> writes_of(const ProgramRun& run) {
    if (!run.counters) return std::nullopt;
    return static_cast<double>(run.counters->terminal_writes);
}

// What each run of `runs` costs beyond the median of `base`, divided by `per`: the cost of
// each further pass, or of each key.
std::vector<double> extra_over(const std::vector<ProgramRun>& runs,
                               const std::vector<ProgramRun>& base, int per, const Value& value) {
    std::vector<double> extra;
    const auto base_median = median_of(base, value);
    if (!base_median) return extra;
    for (const double v : collect(runs, value))
        extra.push_back((v - *base_median) / per);
    return extra;
}

std::optional<double> median_extra(const std::vector<ProgramRun>& runs,
                                   const std::vector<ProgramRun>& base, int per,
                                   const Value& value) {
    const auto spread = spread_of(extra_over(runs, base, per, value));
    if (!spread) return std::nullopt;
    return spread->median;
}

// A ratio of two medians measured in the same run of the bench, so that a loaded machine
// slows both alike.
FigureRow ratio_row(const Target& target, std::optional<double> numerator,
                    std::optional<double> denominator, const std::string& failure,
                    const std::string& unit, int decimals, const std::string& against = "against") {
    FigureRow row = row_for(target, failure);
    if (!numerator || !denominator || *denominator <= 0) return row;
    const double ratio = *numerator / *denominator;
    row.measured = format_number(ratio, 2) + "x (" + format_number(*numerator, decimals) + unit +
                   " " + against + " " + format_number(*denominator, decimals) + unit + ")";
    row.verdict = verdict_for(target, ratio);
    return row;
}

// The median over the echo runs of each run's median of `values`.
std::optional<double> median_of_medians(
    const std::vector<ProgramRun>& runs,
    const std::function<const std::vector<double>&(const ProgramRun&)>& values) {
    std::vector<double> medians;
    for (const ProgramRun& run : runs) {
        if (values(run).empty() || !run.failure.empty()) continue;
        medians.push_back(spread_of(values(run))->median);
    }
    const auto spread = spread_of(medians);
    if (!spread) return std::nullopt;
    return spread->median;
}

const std::vector<double>& echoes_of(const ProgramRun& run) {
    return run.echo_microseconds;
}

const std::vector<double>& round_trips_of(const ProgramRun& run) {
    return run.round_trip_microseconds;
}

// The keys the pass script types, each waited for in turn: the height and its Enter, the
// answer and its Enter.
constexpr int keys_per_pass =
    static_cast<int>(pass_script::scripted_height.size() + pass_script::last_pass.size()) + 2;

// The moments at which a user can see the screen of a pass: each pause, each key awaited,
// and for the last pass its end. Writing the screen once for each is the least a program can
// write and still show everything when it can be seen.
int visible_moments(bool last) {
    return static_cast<int>(pass_pauses.size()) + keys_per_pass + (last ? 1 : 0);
}

std::string moments_text(bool last) {
    return std::to_string(visible_moments(last)) + " moments (" +
           std::to_string(pass_pauses.size()) + " pauses, " + std::to_string(keys_per_pass) +
           " key waits" + (last ? ", the end)" : ")");
}

FigureRow writes_row(const Target& target, std::optional<double> writes,
                     std::optional<double> floor_writes, bool last, const std::string& failure) {
    FigureRow row = row_for(target, failure);
    if (!writes) return row;
    const double ratio = *writes / visible_moments(last);
    row.measured = format_number(ratio, 2) + "x (" + format_number(*writes, 1) + " writes for " +
                   moments_text(last) +
                   (floor_writes ? "; floor program " + format_number(*floor_writes, 1) : "") + ")";
    row.verdict = verdict_for(target, ratio);
    return row;
}

void add_write_rows(const ProgramRuns& runs, std::vector<FigureRow>& rows) {
    const int further = five_passes - 1;
    rows.push_back(writes_row(targets::writes_one_pass, median_of(runs.probed_one, writes_of),
                              median_of(runs.floor_probed, writes_of), true,
                              first_failure(runs.probed_one)));
    rows.push_back(
        writes_row(targets::writes_further_pass,
                   median_extra(runs.probed_five, runs.probed_one, further, writes_of),
                   median_extra(runs.floor_probed_five, runs.floor_probed, further, writes_of),
                   false, first_failure(runs.probed_five)));
}

// The sleeping calls of every pause of the counted one-pass runs.
std::vector<double> sleeps_of_pauses(const std::vector<ProgramRun>& runs) {
    std::vector<double> sleeps;
    for (const ProgramRun& run : runs) {
        if (!completed(run)) continue;
        for (const Pause& pause : pass_pauses) {
            if (const auto n = sleeps_in_pause(run, run.passes.front(), pause))
                sleeps.push_back(*n);
        }
    }
    return sleeps;
}

// Judged by the pause that slept most: every pause is to wake once, at its end.
FigureRow sleeps_row(const ProgramRuns& runs) {
    FigureRow row = row_for(targets::sleeps_per_pause, first_failure(runs.probed_one));
    const auto sleeps = spread_of(sleeps_of_pauses(runs.probed_one));
    if (!sleeps) return row;
    const auto floor = spread_of(sleeps_of_pauses(runs.floor_probed));
    row.measured = "most " + format_number(sleeps->max, 0) + ", median " +
                   format_number(sleeps->median, 0) + " over " + std::to_string(sleeps->count) +
                   " pauses; floor program most " + (floor ? format_number(floor->max, 0) : "-");
    row.verdict = verdict_for(targets::sleeps_per_pause, sleeps->max);
    return row;
}

FigureRow repeats_row(const std::vector<ProgramRun>& singles) {
    return median_row(
        targets::repeats_one_pass,
        collect(singles,
                [](const ProgramRun& run) {
                    return std::optional<double>(static_cast<double>(repeat_sequences(run.output)));
                }),
        singles, 0, "");
}

// A hundred-pass run whose every pass left its usage at the repeat prompt.
bool has_every_usage(const ProgramRun& run) {
    return run.usage.size() == static_cast<std::size_t>(hundred_passes);
}

// The processor time of each pass from the second on: the difference between its repeat
// prompt and the last, where the program waits for the answer. The first pass also carries
// the start-up.
std::vector<double> pass_cpu_ms(const ProgramRun& run) {
    std::vector<double> each;
    for (std::size_t i = 1; i < run.usage.size(); ++i)
        each.push_back(run.usage[i].cpu_ms - run.usage[i - 1].cpu_ms);
    return each;
}

// The processor time of passes `first` to `first + count - 1` (2 or more) of every run that
// went through them, in one sample.
std::vector<double> pooled_pass_cpu_ms(const std::vector<ProgramRun>& runs, int first, int count) {
    std::vector<double> pooled;
    for (const ProgramRun& run : runs) {
        if (!completed(run)) continue;
        const auto each = pass_cpu_ms(run);
        const auto from = static_cast<std::size_t>(first - 2);
        const auto to = std::min(each.size(), from + static_cast<std::size_t>(count));
        if (from < to) pooled.insert(pooled.end(), each.begin() + from, each.begin() + to);
    }
    return pooled;
}

std::optional<double> pooled_median(const std::vector<double>& values) {
    const auto spread = spread_of(values);
    if (!spread) return std::nullopt;
    return spread->median;
}

// Every further pass of the ten- and hundred-pass runs against the floor program's passes
// beside them, each side in one sample. What a pass is charged moves with the machine, and
// not in the same proportion for both programs: over spells of a minute the ratio of their
// medians moved between 1.1x and 1.4x. So the two are taken in the same spells and over the
// whole bench rather than its busiest first minute alone, where the ten-pass runs are.
FigureRow further_vs_floor_row(const ProgramRuns& runs) {
    std::vector<double> program = pooled_pass_cpu_ms(runs.ten, 2, ten_passes - 1);
    std::vector<double> floor = pooled_pass_cpu_ms(runs.floor_ten, 2, ten_passes - 1);
    for (const double ms : pooled_pass_cpu_ms(runs.hundred, 2, hundred_passes - 1))
        program.push_back(ms);
    for (const double ms : pooled_pass_cpu_ms(runs.floor_hundred, 2, hundred_passes - 1))
        floor.push_back(ms);
    FigureRow row = ratio_row(targets::cpu_further_vs_floor, pooled_median(program),
                              pooled_median(floor), first_failure(runs.floor_hundred), " ms", 3);
    row.figure +=
        " (" + std::to_string(program.size()) + " and " + std::to_string(floor.size()) + " passes)";
    return row;
}

// The figures of what a present costs: a further pass, a larger terminal, a typed key.
void add_cost_rows(const ProgramRuns& runs, const std::vector<ProgramRun>& singles,
                   std::vector<FigureRow>& rows) {
    const int further = ten_passes - 1;
    rows.push_back(median_row(targets::bytes_further_pass,
                              extra_over(runs.ten, singles, further, bytes_of), runs.ten, 0,
                              " bytes"));
    rows.push_back(ratio_row(targets::cpu_largest, median_of(runs.largest, cpu_ms_of),
                             median_of(runs.plain, cpu_ms_of), first_failure(runs.largest), " ms",
                             2));
    rows.push_back(median_row(targets::cpu_further_pass,
                              extra_over(runs.ten, runs.plain, further, cpu_ms_of), runs.ten, 3,
                              " ms"));
    rows.push_back(further_vs_floor_row(runs));
    rows.push_back(median_row(targets::cpu_per_key,
                              extra_over(runs.keyed, runs.plain, typed_keys,
                                         [](const ProgramRun& run) -> std::optional<double> {
                                             return *cpu_ms_of(run) * 1000;
                                         }),
                              runs.keyed, 1, " us"));
}

std::vector<double> pause_lateness(const ProgramRuns& runs) {
    std::vector<double> late;
    for (const ProgramRun& run : runs.probed_one) {
        if (!completed(run)) continue;
        for (const Pause& pause : pass_pauses) {
            late.push_back(seen_pause_ms(run, run.passes.front(), pause) - pause.nominal_ms);
        }
    }
    return late;
}

FigureRow lateness_row(const Target& target, const std::string& samples, double late) {
    FigureRow row = row_for(target, format_number(late, 3) + " ms");
    row.figure += samples;
    row.verdict = verdict_for(target, late);
    return row;
}

std::vector<FigureRow> pause_rows(const ProgramRuns& runs) {
    const auto late = spread_of(pause_lateness(runs));
    if (!late) {
        return {row_for(targets::lateness_median, first_failure(runs.probed_one))};
    }
    const std::string samples = " (" + std::to_string(late->count) + " pauses)";
    return {
        lateness_row(targets::lateness_median, samples, late->median),
        lateness_row(targets::lateness_max, "", late->max),
        lateness_row(targets::lateness_min, "", late->min),
    };
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

FigureRow echo_row(const ProgramRuns& runs) {
    std::vector<double> medians;
    std::vector<double> all;
    for (const ProgramRun& run : runs.echoes) {
        if (run.echo_microseconds.empty() || !run.failure.empty()) continue;
        medians.push_back(spread_of(run.echo_microseconds)->median);
        all.insert(all.end(), run.echo_microseconds.begin(), run.echo_microseconds.end());
    }
    FigureRow row = row_for(targets::echo_latency, first_failure(runs.echoes));
    const auto spread = spread_of(medians);
    if (!spread) return row;
    row.measured = format_spread(*spread, 1, " us") + "; p99 " +
                   format_number(percentile(all, 0.99), 0) + " us, max " +
                   format_number(spread_of(all)->max, 0) + " us";
    row.verdict = verdict_for(targets::echo_latency, spread->median);
    return row;
}

FigureRow round_trip_row(const ProgramRuns& runs) {
    std::vector<double> medians;
    for (const ProgramRun& run : runs.echoes) {
        if (!run.round_trip_microseconds.empty() && run.failure.empty())
            medians.push_back(spread_of(run.round_trip_microseconds)->median);
    }
    FigureRow row = row_for(targets::round_trip, first_failure(runs.echoes));
    if (const auto spread = spread_of(medians)) {
        row.measured = format_spread(*spread, 1, " us");
        row.verdict = verdict_for(targets::round_trip, spread->median);
    }
    return row;
}

std::vector<double> reference_values(const std::vector<ReferenceRun>& runs) {
    std::vector<double> values;
    for (const ReferenceRun& run : runs)
        values.insert(values.end(), run.values.begin(), run.values.end());
    return values;
}

std::optional<double> reference_median(const std::vector<ReferenceRun>& runs) {
    const auto spread = spread_of(reference_values(runs));
    if (!spread) return std::nullopt;
    return spread->median;
}

std::string reference_failure(const std::vector<ReferenceRun>& runs) {
    for (const ReferenceRun& run : runs) {
        if (!run.failure.empty()) return run.failure;
    }
    return "no run";
}

FigureRow reference_row(const Target& target, const std::vector<ReferenceRun>& runs, int decimals,
                        const std::string& unit) {
    FigureRow row = row_for(target, reference_failure(runs));
    const auto spread = spread_of(reference_values(runs));
    if (!spread) return row;
    row.measured = format_spread(*spread, decimals, unit);
    row.verdict = verdict_for(target, spread->median);
    return row;
}

FigureRow allocation_row(const ProgramRuns& runs) {
    FigureRow row = row_for(targets::allocations);
    const auto count = [](const ProgramRun& run) -> std::optional<double> {
        if (!run.counters) return std::nullopt;
        return static_cast<double>(run.counters->allocations);
    };
    const auto one = spread_of(collect(runs.probed_one, count));
    const auto five = spread_of(collect(runs.probed_five, count));
    if (!one || !five) {
        row.measured = first_failure(!one ? runs.probed_one : runs.probed_five);
        return row;
    }
    const auto bytes = spread_of(collect(runs.probed_one, [](const ProgramRun& run) {
        return static_cast<double>(run.counters->allocated_bytes);
    }));
    row.measured = format_spread(*one, 0) + " / " + format_spread(*five, 0) +
                   " (1 pass: " + format_spread(*bytes, 0) + " bytes)";
    // Every run alike, not only the medians: the most any run made over five passes is the
    // least over one.
    const double most_more = five->max - one->min;
    const double least_more = five->min - one->max;
    row.verdict = verdict_for(targets::allocations, std::max(most_more, -least_more));
    return row;
}

std::optional<double> resident_growth_kib(const ProgramRun& run) {
    if (!has_every_usage(run)) return std::nullopt;
    return run.usage.back().resident_kib - run.usage.front().resident_kib;
}

// The most the resident set stood above its size after the first pass, at any repeat prompt.
std::optional<double> highest_growth_kib(const ProgramRun& run) {
    if (!has_every_usage(run)) return std::nullopt;
    double highest = 0;
    for (const PassUsage& usage : run.usage)
        highest = std::max(highest, usage.resident_kib - run.usage.front().resident_kib);
    return highest;
}

// A pass allocates nothing and touches the pages the first pass touched, so the resident set
// after the last pass must be the one after the first: one page of slack for a page of the
// stack or of a library that the kernel happens to fault in late. A pass that kept 83 bytes
// would take more than two new pages over 99 passes. Every run must hold, not the median.
FigureRow resident_flat_row(const ProgramRuns& runs) {
    const double page_kib = static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
    FigureRow row = row_for(targets::resident_flat, first_failure(runs.hundred));
    const auto growth = spread_of(collect(runs.hundred, resident_growth_kib));
    const auto highest = spread_of(collect(runs.hundred, highest_growth_kib));
    const auto first = spread_of(collect(runs.hundred, [](const ProgramRun& run) {
        return std::optional<double>(run.usage.front().resident_kib);
    }));
    if (!growth || !highest || !first) return row;
    row.measured = "+" + format_spread(*growth, 0, " KiB") + " over " +
                   format_spread(*first, 0, " KiB") + "; highest after any pass +" +
                   format_spread(*highest, 0, " KiB") + " (a page is " +
                   format_number(page_kib, 0) + " KiB)";
    row.verdict = verdict_for(targets::resident_flat, growth->max / page_kib);
    return row;
}

// Every pass does the same work, so its processor time must not grow with the passes before
// it, as it would with anything kept or searched from pass to pass. Most of what a pass is
// charged is its twelve wake-ups, and what a wake-up costs moves with the machine: the median
// of ten passes moved by a fifth from one minute to the next, so the two ends of one run, six
// minutes apart, are not comparable. The last passes of the hundred-pass runs are compared
// with passes 2-11 of fresh runs that go on beside them instead, in the same spells. Each
// side is the median of every compared pass of every run in one sample: runs differ among
// themselves by several percent, and only many of them bring the medians within a few percent
// of each other. A pass that cost a quarter of a percent of the first more than the pass
// before it would show 1.22x.
FigureRow cpu_flat_row(const ProgramRuns& runs) {
    const int last = hundred_passes - compared_passes + 1;
    const auto last_passes = pooled_pass_cpu_ms(runs.hundred, last, compared_passes);
    const auto first_passes = pooled_pass_cpu_ms(runs.fresh, 2, compared_passes);
    FigureRow row =
        ratio_row(targets::cpu_flat, pooled_median(last_passes), pooled_median(first_passes),
                  first_failure(last_passes.empty() ? runs.hundred : runs.fresh), " ms", 3);
    row.figure += " (medians of passes " + std::to_string(last) + "-" +
                  std::to_string(hundred_passes) + " against 2-" +
                  std::to_string(compared_passes + 1) + " of fresh runs beside them)";
    return row;
}

std::vector<ProgramRun> single_passes(const ProgramRuns& runs) {
    std::vector<ProgramRun> all = runs.plain;
    all.insert(all.end(), runs.probed_one.begin(), runs.probed_one.end());
    return all;
}

}  // namespace

std::vector<FigureRow> program_rows(const ProgramRuns& runs) {
    std::vector<FigureRow> rows;
    const auto singles = single_passes(runs);
    rows.push_back(
        median_row(targets::bytes_one_pass, collect(singles, bytes_of), singles, 0, " bytes"));
    add_write_rows(runs, rows);
    rows.push_back(repeats_row(singles));
    rows.push_back(sleeps_row(runs));
    rows.push_back(
        median_row(targets::cpu_one_pass, collect(runs.plain, cpu_ms_of), runs.plain, 2, " ms"));
    add_cost_rows(runs, singles, rows);
    for (FigureRow& row : pause_rows(runs))
        rows.push_back(row);
    rows.push_back(echo_row(runs));
    rows.push_back(round_trip_row(runs));
    rows.push_back(ratio_row(targets::echo_vs_round_trip, median_of_medians(runs.echoes, echoes_of),
                             median_of_medians(runs.echoes, round_trips_of),
                             first_failure(runs.echoes), " us", 1));
    rows.push_back(reference_row(targets::start_up, runs.program_starts, 2, " ms"));
    rows.push_back(ratio_row(targets::start_up_vs_tty_byte, reference_median(runs.program_starts),
                             reference_median(runs.tty_byte_starts),
                             reference_failure(runs.tty_byte_starts), " ms", 2));
    rows.push_back(reference_row(targets::echo_start_up, runs.echo_starts, 2, " ms"));
    rows.push_back(median_row(targets::peak_resident,
                              collect(runs.plain,
                                      [](const ProgramRun& run) -> std::optional<double> {
                                          if (!run.peak_kib) return std::nullopt;
                                          return *run.peak_kib / 1024.0;
                                      }),
                              runs.plain, 2, " MiB"));
    rows.push_back(allocation_row(runs));
    rows.push_back(resident_flat_row(runs));
    rows.push_back(cpu_flat_row(runs));
    return rows;
}

namespace {

void add_pause_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    for (const Pause& pause : pass_pauses) {
        std::vector<double> late;
        std::vector<double> sleeps;
        for (const ProgramRun& run : runs.probed_one) {
            if (!completed(run)) continue;
            late.push_back(seen_pause_ms(run, run.passes.front(), pause) - pause.nominal_ms);
            if (const auto n = sleeps_in_pause(run, run.passes.front(), pause))
                sleeps.push_back(*n);
        }
        const auto spread = spread_of(late);
        if (!spread) continue;
        const auto calls = spread_of(sleeps);
        lines.push_back("  pause " + std::string(pause.name) + " (" +
                        format_number(pause.nominal_ms, 0) + " ms): late by " +
                        format_spread(*spread, 3, " ms") +
                        (calls ? ", calls that can sleep " + format_spread(*calls, 0) : ""));
    }
}

void add_byte_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    for (const ProgramRun& run : runs.plain) {
        if (!completed(run)) continue;
        std::string line = "  bytes of one pass: " + std::to_string(run.output.size()) + " =";
        bool first = true;
        for (const ByteClass& part : break_down_output(run.output)) {
            if (part.bytes == 0) continue;
            line += first ? " " : ", ";
            line += part.name + " " + std::to_string(part.bytes) + " (" +
                    std::to_string(part.sequences) + ")";
            first = false;
        }
        lines.push_back(line);
        return;
    }
}

// The floor is a fair anchor only while it sends what the program sends.
void add_floor_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    const auto first_completed = [](const std::vector<ProgramRun>& group) -> const ProgramRun* {
        for (const ProgramRun& run : group) {
            if (completed(run)) return &run;
        }
        return nullptr;
    };
    const ProgramRun* program = first_completed(runs.plain);
    const ProgramRun* floor = first_completed(runs.floor_plain);
    if (program == nullptr || floor == nullptr) return;
    lines.push_back("  the floor program sent " + std::to_string(floor->output.size()) +
                    " bytes in one pass, " +
                    (floor->output == program->output
                         ? "the program's very bytes"
                         : "not the program's " + std::to_string(program->output.size())));
}

void add_resident_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    const auto spread = spread_of(collect(
        runs.plain, [](const ProgramRun& run) { return run.exit->usage.ru_maxrss / 1024.0; }));
    if (!spread) return;
    lines.push_back("  ru_maxrss of the same runs: " + format_spread(*spread, 2, " MiB") +
                    " (it also counts the harness's copy forked before the exec)");
}

void add_write_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    for (const ProgramRun& run : runs.probed_one) {
        if (!completed(run) || !run.counters) continue;
        const probe::Counters& counters = *run.counters;
        std::string sizes;
        for (std::uint32_t i = 0; i < counters.recorded_writes; ++i) {
            if (i > 0) sizes += ' ';
            sizes += std::to_string(counters.write_sizes[i]);
        }
        lines.push_back("  sizes of the " + std::to_string(counters.terminal_writes) +
                        " terminal writes of one pass: " + sizes);
        if (counters.terminal_bytes != run.output.size()) {
            lines.push_back("  the writes carried " + std::to_string(counters.terminal_bytes) +
                            " bytes, the master read " + std::to_string(run.output.size()));
        }
        if (counters.other_writes != 0) {
            lines.push_back("  writes to other descriptors: " +
                            std::to_string(counters.other_writes));
        }
        return;
    }
}

// Every pass of the hundred-pass runs but the first, and the resident set of one run along
// the way.
void add_long_run_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    std::vector<double> each;
    const ProgramRun* shown = nullptr;
    for (const ProgramRun& run : runs.hundred) {
        if (!completed(run) || !has_every_usage(run)) continue;
        const auto cpu = pass_cpu_ms(run);
        each.insert(each.end(), cpu.begin(), cpu.end());
        if (shown == nullptr) shown = &run;
    }
    const auto spread = spread_of(each);
    if (!spread) return;
    lines.push_back("  processor time of each pass from the second, 100-pass runs: " +
                    format_spread(*spread, 3, " ms"));
    std::string resident = "  resident memory after passes 1, 2, 10, 50, 100 of one run:";
    for (const int pass : {1, 2, 10, 50, hundred_passes}) {
        const auto kib = shown->usage[static_cast<std::size_t>(pass - 1)].resident_kib;
        resident += " " + format_number(kib, 0) + (pass == hundred_passes ? " KiB" : ",");
    }
    lines.push_back(resident);
}

void add_failures(const std::vector<ProgramRun>& runs, const char* kind,
                  std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].failure.empty()) {
            lines.push_back("  " + std::string(kind) + " run " + std::to_string(i + 1) + ": " +
                            runs[i].failure);
        }
    }
}

}  // namespace

std::vector<std::string> program_details(const ProgramRuns& runs) {
    std::vector<std::string> lines;
    add_pause_details(runs, lines);
    add_byte_details(runs, lines);
    add_write_details(runs, lines);
    add_floor_details(runs, lines);
    add_resident_details(runs, lines);
    add_long_run_details(runs, lines);
    add_failures(runs.plain, "timed", lines);
    add_failures(runs.probed_one, "counted one-pass", lines);
    add_failures(runs.probed_five, "counted five-pass", lines);
    add_failures(runs.largest, "256x256", lines);
    add_failures(runs.ten, "ten-pass", lines);
    add_failures(runs.keyed, "keyed", lines);
    add_failures(runs.echoes, "echo", lines);
    add_failures(runs.hundred, "hundred-pass", lines);
    add_failures(runs.fresh, "fresh eleven-pass", lines);
    add_failures(runs.floor_plain, "floor one-pass", lines);
    add_failures(runs.floor_probed, "counted floor one-pass", lines);
    add_failures(runs.floor_probed_five, "counted floor five-pass", lines);
    add_failures(runs.floor_ten, "floor ten-pass", lines);
    add_failures(runs.floor_hundred, "floor hundred-pass", lines);
    return lines;
}

bool harness_broken(const ProgramRuns& runs) {
    for (const auto* group :
         {&runs.plain, &runs.probed_one, &runs.probed_five, &runs.largest, &runs.ten, &runs.keyed,
          &runs.echoes, &runs.hundred, &runs.floor_plain, &runs.floor_probed, &runs.floor_ten,
          &runs.fresh, &runs.floor_hundred}) {
        for (const ProgramRun& run : *group) {
            if (run.harness_broken) return true;
        }
    }
    for (const auto* group : {&runs.program_starts, &runs.echo_starts, &runs.tty_byte_starts}) {
        for (const ReferenceRun& run : *group) {
            if (run.harness_broken) return true;
        }
    }
    return false;
}

}  // namespace bench
