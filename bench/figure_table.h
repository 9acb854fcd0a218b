#pragma once

// The one table `make bench` prints: a row per figure with its target, what was measured and
// whether the target is met, and the statistics the rows are made of.

#include <optional>
#include <string>
#include <vector>

namespace bench {

// Several runs of one figure.
struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
    std::size_t count = 0;
};

std::optional<Spread> spread_of(std::vector<double> values);

// "822" when every run gave the same, else "1.23 (1.10-1.40)"; `decimals` digits after the
// point, `unit` appended to the median.
std::string format_spread(const Spread& spread, int decimals, const std::string& unit = "");
std::string format_number(double value, int decimals);

enum class Verdict { met, missed, reference, not_measured };

struct FigureRow {
    std::string figure;
    std::string target;
    std::string measured;
    Verdict verdict = Verdict::not_measured;
};

inline Verdict verdict_of(bool met) {
    return met ? Verdict::met : Verdict::missed;
}

// Aligned columns for a terminal, within 100 columns.
void print_table(const std::vector<FigureRow>& rows);
// The same rows as a Markdown table, for docs/performance.md.
std::string markdown_table(const std::vector<FigureRow>& rows);

}  // namespace bench
