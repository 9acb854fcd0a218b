/*
 * Turns a benchmark run into report rows of ratios between Real6 times and those of its peers.
 * CollectingReporter gathers the nanoseconds of each repetition under the benchmark's name;
 * real6_rows then looks up the names listed in comparisons() and has compare build a row from each
 * entry. Names are the only link between the two halves, so a subject or peer spelled differently
 * from its registration comes out as "no result". Rows should be asked for once the benchmarks
 * have run.
 */
#include "real6_figures.h"

#include <algorithm>

#include "targets.h"

namespace bench {

namespace {

// The factor that takes a time in this unit to nanoseconds: 2.5 microseconds times 1e3 is 2500.
double nanoseconds_per(benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return 1;
        case benchmark::kMicrosecond:
            return 1e3;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kSecond:
            return 1e9;
    }
    return 1;
}

// One figure: the Real6 benchmark against its peers, the fastest of them repetition by
// repetition, and others shown beside them. A target kept at most is a number of times as
// long as the peer; any other, a number of times faster.
struct Comparison {
    // Filled by position in the helpers and the table below, so the order of the members matters.
    Target target;
    std::string figure;                                       // the target's, or more particular
    std::string subject;                                      // the Real6 benchmark
    std::vector<std::pair<std::string, std::string>> peers;   // label, benchmark
    std::vector<std::pair<std::string, std::string>> beside;  // label, benchmark
};

// The list must not be empty, as the spread is read without a test; the reporter creates an entry
// only when it has a time to add.
std::string nanoseconds_text(const std::vector<double>& times) {
    return format_number(spread_of(times)->median, 1) + " ns";
}

// Ratios of the repetitions taken in the same position, so that a slow spell of the machine
// weighs on both sides; against several peers, the fastest of them in each position.
std::vector<double> paired_ratios(const std::vector<const std::vector<double>*>& peers,
                                  const std::vector<double>& subject, bool times_as_long) {
    // With subject times 2 and 4 and peers {20, 48} and {30, 40}, the fastest are 20 and 40, so
    // both ratios are 10 times faster.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < subject.size(); ++i) {
        double fastest = 0;
        // A position counts only if the subject and every peer have a positive time there, which
        // drops the surplus of a longer list and keeps zero out of the divisions.
        bool complete = subject[i] > 0;
        for (const std::vector<double>* peer : peers) {
            if (i >= peer->size() || (*peer)[i] <= 0) complete = false;
            // Here 0 means no peer taken yet; no accepted time can equal it.
            if (complete) fastest = fastest == 0 ? (*peer)[i] : std::min(fastest, (*peer)[i]);
        }
        if (complete) ratios.push_back(times_as_long ? subject[i] / fastest : fastest / subject[i]);
    }
    return ratios;
}

FigureRow compare(const MicroResults& results, const Comparison& comparison) {
    // Starts as not measured, so the early returns below leave a row that gives a reason in place
    // of a verdict.
    FigureRow row{comparison.figure, target_text(comparison.target), "", Verdict::not_measured};
    const auto subject = results.nanoseconds.find(comparison.subject);
    if (subject == results.nanoseconds.end()) {
        row.measured = "no result for " + comparison.subject;
        return row;
    }
    row.measured = "Real6 " + nanoseconds_text(subject->second);
    std::vector<const std::vector<double>*> peers;
    for (const auto& [label, name] : comparison.peers) {
        const auto peer = results.nanoseconds.find(name);
        if (peer == results.nanoseconds.end()) {
            // One missing peer gives up the whole row, since the fastest of the rest would be a
            // different comparison.
            row.measured = "no result for " + name;
            return row;
        }
        peers.push_back(&peer->second);
        row.measured += ", " + label + " " + nanoseconds_text(peer->second);
    }
    // The ratio must point the same way as the bound: 9 ns against a peer's 2 is 4.5 times as
    // long, which "at most 4.5" accepts; 2 ns against 20 is 10 times faster, which "at least 10"
    // accepts.
    const bool times_as_long =
        comparison.target.keep == Keep::at_most || comparison.target.keep == Keep::report;
    const auto ratio = spread_of(paired_ratios(peers, subject->second, times_as_long));
    if (!ratio) {
        row.measured = "no repetitions";
        return row;
    }
    row.measured += ": " + format_spread(*ratio, 2, "x");
    for (const auto& [label, name] : comparison.beside) {
        const auto other = results.nanoseconds.find(name);
        // A missing benchmark is passed over here, because neither ratio nor verdict rests on it.
        if (other != results.nanoseconds.end()) {
            row.measured += "; " + label + " " + nanoseconds_text(other->second);
        }
    }
    row.verdict = verdict_for(comparison.target, ratio->median);
    return row;
}

// "multiply" sets real6_multiply against mpfr_multiply_nearest_away; `ieee` is a whole benchmark
// name, not a suffix.
Comparison against_mpfr(const Target& target, const std::string& operation,
                        const std::string& ieee) {
    return {target,
            target.figure,
            "real6_" + operation,
            {{"MPFR", "mpfr_" + operation + "_nearest_away"}},
            {{"double", ieee}}};
}

// The time of a Real6 operation in units of the same operation on a double; `layout` names
// the benchmark whose operands are laid out otherwise.
Comparison against_double(const Target& target, const std::string& operation,
                          const std::string& layout = "") {
    // Only the Real6 name takes the layout, so "_packed" sets real6_multiply_packed against plain
    // double_multiply.
    return {target,
            target.figure,
            "real6_" + operation + layout,
            {{"double", "double_" + operation}},
            {}};
}

// The software floats of the same 40 bits that do not round ties away: faster peers, not
// bit-exact ones.
Comparison against_fastest_peer(const Target& target, const std::string& operation) {
    return {
        target,
        target.figure,
        "real6_" + operation,
        {{"Boost", "boost_" + operation}, {"MPFR nearest", "mpfr_" + operation + "_nearest_even"}},
        {}};
}

Comparison reading(const std::string& text) {
    const Target& target = targets::reading_vs_mpfr;
    // All readings share one target, so the figure quotes the text to tell their rows apart.
    return {target,
            "text_to_real \"" + text + "\" vs mpfr_strtofr",
            "real6_text_to_real/" + text,
            {{"MPFR", "mpfr_strtofr_nearest_away/" + text}},
            {{"strtod", "double_strtod/" + text}}};
}

std::vector<Comparison> comparisons() {
    return {
        against_mpfr(targets::multiply_vs_mpfr, "multiply", "double_multiply"),
        against_mpfr(targets::add_vs_mpfr, "add", "double_add"),
        against_double(targets::multiply_vs_double, "multiply"),
        against_double(targets::add_vs_double, "add"),
        against_double(targets::multiply_packed_vs_double, "multiply", "_packed"),
        against_double(targets::add_packed_vs_double, "add", "_packed"),
        {targets::operands_vs_double,
         targets::operands_vs_double.figure,
         "real6_operands",
         {{"double multiply", "double_multiply"}},
         {}},
        against_fastest_peer(targets::multiply_vs_fastest_peer, "multiply"),
        against_fastest_peer(targets::add_vs_fastest_peer, "add"),
        against_mpfr(targets::divide_vs_mpfr, "divide", "double_divide"),
        against_mpfr(targets::sqrt_vs_mpfr, "sqrt", "double_sqrt"),
        reading("19.62"),
        reading("1962E-2"),
        reading("0.0001234567"),
        {targets::writing_vs_snprintf,
         targets::writing_vs_snprintf.figure,
         "real6_real_to_text",
         {{"snprintf", "double_snprintf"}},
         {{"mpfr_snprintf", "mpfr_snprintf_fixed"}}},
        {targets::number_step_vs_double,
         targets::number_step_vs_double.figure,
         "real6_number_step",
         {{"double", "double_number_step"}},
         {{"MPFR", "mpfr_number_step"}}},
    };
}

}  // namespace

bool CollectingReporter::ReportContext(const Context& context) {
    // Without a display the answer is true, because false would tell the library not to run the
    // benchmarks.
    return display_ == nullptr || display_->ReportContext(context);
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            results_.errors.push_back(run.benchmark_name() + ": " + run.error_message);
            continue;
        }
        // Aggregates such as the mean arrive as runs too, and would pass for further repetitions.
        if (run.run_type != Run::RT_Iteration) continue;
        // The adjusted time is already per iteration, in the run's own unit. Appending keeps the
        // order of the repetitions, on which pairing by position depends.
        results_.nanoseconds[run.run_name.str()].push_back(run.GetAdjustedCPUTime() *
                                                           nanoseconds_per(run.time_unit));
    }
    if (display_ != nullptr) display_->ReportRuns(runs);
}

void CollectingReporter::Finalize() {
    if (display_ != nullptr) display_->Finalize();
}

std::vector<FigureRow> real6_rows(const MicroResults& results) {
    std::vector<FigureRow> rows;
    for (const Comparison& comparison : comparisons())
        rows.push_back(compare(results, comparison));
    return rows;
}

}  // namespace bench
