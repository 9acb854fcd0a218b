#include "program_figures.h"

#include <unistd.h>

#include <algorithm>
#include <functional>

#include "output_breakdown.h"
#include "pause_timing.h"

namespace bench {

namespace {

bool completed(const ProgramRun& run) {
    return run.failure.empty() && run.exit.has_value();
}

// The value of each completed run that has one.
std::vector<double> collect(const std::vector<ProgramRun>& runs,
                            const std::function<std::optional<double>(const ProgramRun&)>& value) {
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

// A row whose median must not exceed the limit; `beside` follows the value.
FigureRow limit_row(const std::string& figure, const std::string& target,
                    const std::vector<double>& values, const std::vector<ProgramRun>& runs,
                    double limit, int decimals, const std::string& unit,
                    const std::string& beside = "") {
    FigureRow row{figure, target, "", Verdict::not_measured};
    const auto spread = spread_of(values);
    if (!spread) {
        row.measured = first_failure(runs);
        return row;
    }
    row.measured = format_spread(*spread, decimals, unit) + beside;
    row.verdict = verdict_of(spread->median <= limit);
    return row;
}

std::optional<double> median_of(
    const std::vector<ProgramRun>& runs,
    const std::function<std::optional<double>(const ProgramRun&)>& value) {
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

// What each run of `runs` costs beyond the median of `base`, divided by `per`: the cost of
// each further pass, or of each key.
std::vector<double> extra_over(
    const std::vector<ProgramRun>& runs, const std::vector<ProgramRun>& base, int per,
    const std::function<std::optional<double>(const ProgramRun&)>& value) {
    std::vector<double> extra;
    const auto base_median = median_of(base, value);
    if (!base_median) return extra;
    for (const double v : collect(runs, value))
        extra.push_back((v - *base_median) / per);
    return extra;
}

// A ratio of two medians measured in the same run of the bench, so that a loaded machine
// slows both alike.
FigureRow ratio_row(const std::string& figure, const std::string& target,
                    std::optional<double> numerator, std::optional<double> denominator,
                    double limit, const std::string& failure, const std::string& unit,
                    int decimals) {
    FigureRow row{figure, target, failure, Verdict::not_measured};
    if (!numerator || !denominator || *denominator <= 0) return row;
    const double ratio = *numerator / *denominator;
    row.measured = format_number(ratio, 2) + "x (" + format_number(*numerator, decimals) + unit +
                   " against " + format_number(*denominator, decimals) + unit + ")";
    row.verdict = verdict_of(ratio <= limit);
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

// The figures of what a present costs: a further pass, a larger terminal, a typed key.
void add_cost_rows(const ProgramRuns& runs, const std::vector<ProgramRun>& singles,
                   std::vector<FigureRow>& rows) {
    const int further = ten_passes - 1;
    rows.push_back(limit_row("bytes to the terminal, each further pass (10-pass run)",
                             "<= 803 bytes", extra_over(runs.ten, singles, further, bytes_of),
                             runs.ten, 803, 0, " bytes"));
    rows.push_back(ratio_row("processor time, one pass at 256x256 against 80x25", "<= 1.5x",
                             median_of(runs.largest, cpu_ms_of), median_of(runs.plain, cpu_ms_of),
                             1.5, first_failure(runs.largest), " ms", 2));
    rows.push_back(limit_row("processor time, each further pass (10-pass run)", "<= 1.2 ms",
                             extra_over(runs.ten, runs.plain, further, cpu_ms_of), runs.ten, 1.2, 3,
                             " ms"));
    rows.push_back(limit_row("processor time per typed key (126 keys)", "<= 35 us",
                             extra_over(runs.keyed, runs.plain, typed_keys,
                                        [](const ProgramRun& run) -> std::optional<double> {
                                            return *cpu_ms_of(run) * 1000;
                                        }),
                             runs.keyed, 35, 1, " us"));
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

std::vector<FigureRow> pause_rows(const ProgramRuns& runs) {
    const auto late = spread_of(pause_lateness(runs));
    const std::string where = "each pause seen on the master side minus nominal";
    if (!late) {
        return {{"pause accuracy (" + where + ")", "", first_failure(runs.probed_one),
                 Verdict::not_measured}};
    }
    const std::size_t count = late->count;
    const std::string samples = " (" + std::to_string(count) + " pauses)";
    return {
        {"pause lateness, median" + samples, "<= 0.5 ms late",
         format_number(late->median, 3) + " ms", verdict_of(late->median <= 0.5)},
        {"pause lateness, max", "<= 2 ms", format_number(late->max, 3) + " ms",
         verdict_of(late->max <= 2)},
        {"pause lateness, min", ">= 0 ms (never early)", format_number(late->min, 3) + " ms",
         verdict_of(late->min >= 0)},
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
    FigureRow row{"echo latency, median of 1,000 keys (key to echo)", "<= 100 us", "",
                  Verdict::not_measured};
    const auto spread = spread_of(medians);
    if (!spread) {
        row.measured = first_failure(runs.echoes);
        return row;
    }
    row.measured = format_spread(*spread, 1, " us") + "; p99 " +
                   format_number(percentile(all, 0.99), 0) + " us, max " +
                   format_number(spread_of(all)->max, 0) + " us";
    row.verdict = verdict_of(spread->median <= 100);
    return row;
}

FigureRow round_trip_row(const ProgramRuns& runs) {
    std::vector<double> medians;
    for (const ProgramRun& run : runs.echoes) {
        if (!run.round_trip_microseconds.empty() && run.failure.empty())
            medians.push_back(spread_of(run.round_trip_microseconds)->median);
    }
    FigureRow row{"bare pseudo-terminal round trip (cat in raw mode), after each key",
                  "(reference)", first_failure(runs.echoes), Verdict::not_measured};
    if (const auto spread = spread_of(medians)) {
        row.measured = format_spread(*spread, 1, " us");
        row.verdict = Verdict::reference;
    }
    return row;
}

FigureRow reference_row(const std::string& figure, const std::vector<ReferenceRun>& runs,
                        int decimals, const std::string& unit) {
    std::vector<double> values;
    std::string failure = "no run";
    for (const ReferenceRun& run : runs) {
        if (!run.failure.empty()) failure = run.failure;
        values.insert(values.end(), run.values.begin(), run.values.end());
    }
    const auto spread = spread_of(values);
    if (!spread) return {figure, "(reference)", failure, Verdict::not_measured};
    return {figure, "(reference)", format_spread(*spread, decimals, unit), Verdict::reference};
}

FigureRow allocation_row(const ProgramRuns& runs) {
    FigureRow row{"heap allocations over 1 and over 5 passes", "5 passes = 1 pass", "",
                  Verdict::not_measured};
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
    row.verdict = verdict_of(one->max == five->min && one->min == five->max);
    return row;
}

std::string write_figure_beside(const ProgramRuns& runs) {
    const auto five = spread_of(collect(runs.probed_five, [](const ProgramRun& run) {
        return static_cast<double>(run.counters->terminal_writes);
    }));
    if (!five) return "";
    return "; 5 passes: " + format_spread(*five, 0);
}

FigureRow start_up_row(const ProgramRuns& runs) {
    FigureRow row = reference_row("start-up: exec to the first byte of the cleared screen",
                                  runs.program_starts, 2, " ms");
    row.target = "<= 5 ms";
    if (row.verdict == Verdict::reference) {
        std::vector<double> values;
        for (const ReferenceRun& run : runs.program_starts) {
            values.insert(values.end(), run.values.begin(), run.values.end());
        }
        row.verdict = verdict_of(spread_of(values)->median <= 5);
    }
    return row;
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

// The median processor time of the compared passes from pass `first` (2 or more) on.
std::function<std::optional<double>(const ProgramRun&)> compared_cpu_ms(int first) {
    return [first](const ProgramRun& run) -> std::optional<double> {
        if (!has_every_usage(run)) return std::nullopt;
        const auto each = pass_cpu_ms(run);
        const auto begin = each.begin() + (first - 2);
        return spread_of({begin, begin + compared_passes})->median;
    };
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
    FigureRow row{"100-pass run: resident memory (VmRSS) after the last pass against the first",
                  "<= first + " + format_number(page_kib, 0) + " KiB (a page)",
                  first_failure(runs.hundred), Verdict::not_measured};
    const auto growth = spread_of(collect(runs.hundred, resident_growth_kib));
    const auto highest = spread_of(collect(runs.hundred, highest_growth_kib));
    const auto first = spread_of(collect(runs.hundred, [](const ProgramRun& run) {
        return std::optional<double>(run.usage.front().resident_kib);
    }));
    if (!growth || !highest || !first) return row;
    row.measured = "+" + format_spread(*growth, 0, " KiB") + " over " +
                   format_spread(*first, 0, " KiB") + "; highest after any pass +" +
                   format_spread(*highest, 0, " KiB");
    row.verdict = verdict_of(growth->max <= page_kib);
    return row;
}

// Every pass does the same work, so its processor time must not grow with the passes before
// it, as it would with anything kept or searched from pass to pass. The medians of ten
// passes of about a millisecond at each end: 1.2x leaves room for a shared machine's spells,
// and a pass that cost a quarter of a percent of the first more than the pass before it
// would already show 1.22x.
FigureRow cpu_flat_row(const ProgramRuns& runs) {
    const int last = hundred_passes - compared_passes + 1;
    return ratio_row(
        "100-pass run: processor time per pass, median of passes " + std::to_string(last) + "-" +
            std::to_string(hundred_passes) + " against 2-" + std::to_string(compared_passes + 1),
        "<= 1.2x", median_of(runs.hundred, compared_cpu_ms(last)),
        median_of(runs.hundred, compared_cpu_ms(2)), 1.2, first_failure(runs.hundred), " ms", 3);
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
    rows.push_back(limit_row("bytes to the terminal, one pass at 80x25 (H = 10, answer 2)",
                             "<= 822 bytes", collect(singles, bytes_of), singles, 822, 0,
                             " bytes"));
    rows.push_back(limit_row("write() calls to the terminal, one pass", "<= 60",
                             collect(runs.probed_one,
                                     [](const ProgramRun& run) {
                                         return static_cast<double>(run.counters->terminal_writes);
                                     }),
                             runs.probed_one, 60, 0, "", write_figure_beside(runs)));
    rows.push_back(limit_row("processor time, one pass (user + system)", "<= 10 ms",
                             collect(runs.plain, cpu_ms_of), runs.plain, 10, 2, " ms"));
    add_cost_rows(runs, singles, rows);
    for (FigureRow& row : pause_rows(runs))
        rows.push_back(row);
    rows.push_back(echo_row(runs));
    rows.push_back(round_trip_row(runs));
    rows.push_back(ratio_row("echo latency against the bare round trip, key by key", "<= 1.3x",
                             median_of_medians(runs.echoes, echoes_of),
                             median_of_medians(runs.echoes, round_trips_of), 1.3,
                             first_failure(runs.echoes), " us", 1));
    rows.push_back(start_up_row(runs));
    rows.push_back(
        reference_row("exec to the first byte of /bin/echo", runs.echo_starts, 2, " ms"));
    rows.push_back(limit_row("peak RSS (VmHWM at the end of the pass)", "<= 4 MiB",
                             collect(runs.plain,
                                     [](const ProgramRun& run) -> std::optional<double> {
                                         if (!run.peak_kib) return std::nullopt;
                                         return *run.peak_kib / 1024.0;
                                     }),
                             runs.plain, 4, 2, " MiB"));
    rows.push_back(allocation_row(runs));
    rows.push_back(resident_flat_row(runs));
    rows.push_back(cpu_flat_row(runs));
    return rows;
}

namespace {

void add_pause_details(const ProgramRuns& runs, std::vector<std::string>& lines) {
    for (const Pause& pause : pass_pauses) {
        std::vector<double> late;
        for (const ProgramRun& run : runs.probed_one) {
            if (completed(run)) {
                late.push_back(seen_pause_ms(run, run.passes.front(), pause) - pause.nominal_ms);
            }
        }
        const auto spread = spread_of(late);
        if (!spread) continue;
        lines.push_back("  pause " + std::string(pause.name) + " (" +
                        format_number(pause.nominal_ms, 0) + " ms): late by " +
                        format_spread(*spread, 3, " ms"));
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
    return lines;
}

bool harness_broken(const ProgramRuns& runs) {
    for (const auto* group : {&runs.plain, &runs.probed_one, &runs.probed_five, &runs.largest,
                              &runs.ten, &runs.keyed, &runs.echoes, &runs.hundred}) {
        for (const ProgramRun& run : *group) {
            if (run.harness_broken) return true;
        }
    }
    for (const auto* group : {&runs.program_starts, &runs.echo_starts}) {
        for (const ReferenceRun& run : *group) {
            if (run.harness_broken) return true;
        }
    }
    return false;
}

}  // namespace bench
