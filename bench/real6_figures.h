#pragma once

// The Real6 figures: the Google Benchmark registrations run side by side, their times
// collected per repetition and turned into ratios against MPFR and the double versions.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "figure_table.h"

namespace bench {

// Nanoseconds per operation of each repetition, per benchmark, in the order they ran.
struct MicroResults {
    std::map<std::string, std::vector<double>> nanoseconds;
    std::vector<std::string> errors;
};

// Collects every repetition; the display reporter, when given, still prints the raw lines.
class CollectingReporter : public benchmark::BenchmarkReporter {
  public:
    explicit CollectingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;
    const MicroResults& results() const { return results_; }

  private:
    benchmark::BenchmarkReporter* display_;
    MicroResults results_;
};

std::vector<FigureRow> real6_rows(const MicroResults& results);

}  // namespace bench
