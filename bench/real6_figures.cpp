#include "real6_figures.h"

#include <algorithm>

namespace bench {

namespace {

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

// How a figure's ratio is taken and what it must reach.
enum class Bound {
    at_least,   // peer time / subject time >= the bound: so many times faster
    more_than,  // peer time / subject time > the bound
    within,     // subject time / peer time <= the bound: at most so many times slower
};

// One figure: the Real6 benchmark against its peer, and others shown beside them.
struct Comparison {
    std::string figure;
    std::string subject;  // the Real6 benchmark
    std::string peer;     // the one the target is a ratio to
    std::string peer_label;
    double bound;
    Bound kind;
    std::string target;
    std::vector<std::pair<std::string, std::string>> beside;  // label, benchmark
};

std::string nanoseconds_text(const std::vector<double>& times) {
    return format_number(spread_of(times)->median, 1) + " ns";
}

// Ratios of the repetitions taken in the same position, so that a slow spell of the machine
// weighs on both sides.
std::vector<double> paired_ratios(const std::vector<double>& peer,
                                  const std::vector<double>& subject) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(peer.size(), subject.size()); ++i) {
        if (subject[i] > 0) ratios.push_back(peer[i] / subject[i]);
    }
    return ratios;
}

FigureRow compare(const MicroResults& results, const Comparison& comparison) {
    FigureRow row{comparison.figure, comparison.target, "", Verdict::not_measured};
    const auto subject = results.nanoseconds.find(comparison.subject);
    const auto peer = results.nanoseconds.find(comparison.peer);
    if (subject == results.nanoseconds.end() || peer == results.nanoseconds.end()) {
        row.measured = "no result for " + (subject == results.nanoseconds.end() ? comparison.subject
                                                                                : comparison.peer);
        return row;
    }
    const auto ratio =
        spread_of(comparison.kind == Bound::within ? paired_ratios(subject->second, peer->second)
                                                   : paired_ratios(peer->second, subject->second));
    if (!ratio) {
        row.measured = "no repetitions";
        return row;
    }
    row.measured = "Real6 " + nanoseconds_text(subject->second) + ", " + comparison.peer_label +
                   " " + nanoseconds_text(peer->second) + ": " + format_spread(*ratio, 2, "x");
    for (const auto& [label, name] : comparison.beside) {
        const auto other = results.nanoseconds.find(name);
        if (other != results.nanoseconds.end()) {
            row.measured += "; " + label + " " + nanoseconds_text(other->second);
        }
    }
    switch (comparison.kind) {
        case Bound::at_least:
            row.verdict = verdict_of(ratio->median >= comparison.bound);
            break;
        case Bound::more_than:
            row.verdict = verdict_of(ratio->median > comparison.bound);
            break;
        case Bound::within:
            row.verdict = verdict_of(ratio->median <= comparison.bound);
            break;
    }
    return row;
}

Comparison against_mpfr(const std::string& operation, const std::string& subject,
                        const std::string& mpfr, double needed, const std::string& ieee) {
    return {"Real6 " + operation + " vs MPFR 40-bit nearest-away",
            subject,
            mpfr,
            "MPFR",
            needed,
            Bound::at_least,
            ">= " + format_number(needed, 0) + "x faster",
            {{"double", ieee}}};
}

// The time of a Real6 operation in units of the same operation on a double.
Comparison against_double(const std::string& operation, const std::string& subject, double bound,
                          const std::string& ieee) {
    return {"Real6 " + operation + " vs double (times as long)",
            subject,
            ieee,
            "double",
            bound,
            Bound::within,
            "<= " + format_number(bound, 0) + "x",
            {}};
}

Comparison reading(const std::string& text) {
    return {"text_to_real \"" + text + "\" vs mpfr_strtofr",
            "real6_text_to_real/" + text,
            "mpfr_strtofr_nearest_away/" + text,
            "MPFR",
            4,
            Bound::at_least,
            ">= 4x faster",
            {{"strtod", "double_strtod/" + text}}};
}

std::vector<Comparison> comparisons() {
    return {
        against_mpfr("multiply", "real6_multiply", "mpfr_multiply_nearest_away", 10,
                     "double_multiply"),
        against_mpfr("add", "real6_add", "mpfr_add_nearest_away", 10, "double_add"),
        against_double("multiply", "real6_multiply", 6, "double_multiply"),
        against_double("add", "real6_add", 7, "double_add"),
        against_mpfr("divide", "real6_divide", "mpfr_divide_nearest_away", 5, "double_divide"),
        against_mpfr("sqrt", "real6_sqrt", "mpfr_sqrt_nearest_away", 2, "double_sqrt"),
        reading("19.62"),
        reading("1962E-2"),
        reading("0.0001234567"),
        {"real_to_text, 2 decimals, vs snprintf(\"%.2f\") of a double",
         "real6_real_to_text",
         "double_snprintf",
         "snprintf",
         1,
         Bound::more_than,
         "faster (> 1x)",
         {{"mpfr_snprintf", "mpfr_snprintf_fixed"}}},
        {"number step (read \"10\", x 19.62, sqrt, write 2 decimals) vs double",
         "real6_number_step",
         "double_number_step",
         "double",
         1,
         Bound::at_least,
         "no slower (>= 1x)",
         {{"MPFR", "mpfr_number_step"}}},
    };
}

}  // namespace

bool CollectingReporter::ReportContext(const Context& context) {
    return display_ == nullptr || display_->ReportContext(context);
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            results_.errors.push_back(run.benchmark_name() + ": " + run.error_message);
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
