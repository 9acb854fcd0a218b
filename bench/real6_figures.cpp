#include "real6_figures.h"

#include <algorithm>
#include <optional>
#include <string>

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

// One figure: a Real6 benchmark against its peers, the fastest of them repetition by
// repetition. A target kept at most (or reported) is a number of times as long as the peer;
// any other, a number of times faster.
struct Comparison {
    Target target;
    std::string subject;             // the Real6 benchmark
    std::vector<std::string> peers;  // benchmarks
};

double median_of(const std::vector<double>& times) {
    return spread_of(times)->median;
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

// "3.21x (3.10-3.40): 1.61 / 0.50 ns", the subject's time first.
FigureRow compare(const MicroResults& results, const Comparison& comparison) {
    FigureRow row{comparison.target.figure, target_text(comparison.target), "",
                  Verdict::not_measured};
    const auto subject = results.nanoseconds.find(comparison.subject);
    if (subject == results.nanoseconds.end()) {
        row.measured = "no result for " + comparison.subject;
        return row;
    }
    std::string times = format_number(median_of(subject->second), 1);
    std::vector<const std::vector<double>*> peers;
    for (const std::string& name : comparison.peers) {
        const auto peer = results.nanoseconds.find(name);
        if (peer == results.nanoseconds.end()) {
            row.measured = "no result for " + name;
            return row;
        }
        peers.push_back(&peer->second);
        times += " / " + format_number(median_of(peer->second), 1);
    }
    const bool times_as_long =
        comparison.target.keep == Keep::at_most || comparison.target.keep == Keep::report;
    const auto ratio = spread_of(paired_ratios(peers, subject->second, times_as_long));
    if (!ratio) {
        row.measured = "no repetitions";
        return row;
    }
    row.measured = format_spread(*ratio, 2, "x") + ": " + times + " ns";
    row.verdict = verdict_for(comparison.target, ratio->median);
    return row;
}

std::vector<Comparison> comparisons() {
    using namespace targets;
    return {
        {multiply_array, "real6_multiply", {"double_multiply"}},
        {multiply_chain, "real6_multiply_chain", {"double_multiply_chain"}},
        {multiply_globals, "real6_multiply_globals", {"double_multiply_globals"}},
        {add_array, "real6_add", {"double_add"}},
        {add_chain, "real6_add_chain", {"double_add_chain"}},
        {add_globals, "real6_add_globals", {"double_add_globals"}},
        {number_step, "real6_number_step", {"double_number_step"}},
        {multiply_vs_mpfr, "real6_multiply", {"mpfr_multiply_away"}},
        {add_vs_mpfr, "real6_add", {"mpfr_add_away"}},
        {divide_vs_mpfr, "real6_divide", {"mpfr_divide_away"}},
        {sqrt_vs_mpfr, "real6_sqrt", {"mpfr_sqrt_away"}},
        // The software floats of the same 40 bits that do not round ties away: faster peers,
        // not bit-exact ones.
        {multiply_vs_peer, "real6_multiply", {"boost_multiply", "mpfr_multiply_even"}},
        {add_vs_peer, "real6_add", {"boost_add", "mpfr_add_even"}},
    };
}

// Why a run failed, or nothing: Google Benchmark 1.8 renamed the fields (Debian 12 has 1.7,
// Debian 13 1.9), so the one that exists is taken.
template <typename Failed>
auto failure_of(const Failed& run, int)
    -> decltype(run.error_occurred, std::optional<std::string>{}) {
    if (!run.error_occurred) return std::nullopt;
    return run.error_message;
}
template <typename Failed>
auto failure_of(const Failed& run, long) -> decltype(run.skipped, std::optional<std::string>{}) {
    if (run.skipped == decltype(run.skipped){}) return std::nullopt;
    return run.skip_message;
}

}  // namespace

bool CollectingReporter::ReportContext(const Context& context) {
    // Without a display the answer is true, because false would tell the library not to run the
    // benchmarks.
    return display_ == nullptr || display_->ReportContext(context);
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (const std::optional<std::string> failure = failure_of(run, 0)) {
            results_.errors.push_back(run.benchmark_name() + ": " + *failure);
            continue;
        }
        if (run.run_type != Run::RT_Iteration) continue;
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
