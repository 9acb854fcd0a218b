/*
 * Turns repeated measurements into a median with its range, formats them as text, and prints
 * finished rows either as aligned columns or as a Markdown table. Both layouts take their cells
 * from the same helper, so column order and verdict wording agree. The aligned layout goes over
 * the rows twice, first to find the column widths and then to print.
 */
#include "figure_table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace bench {

// Takes its own copy of the values, so sorting leaves the caller's order alone. No values give no
// spread, which also keeps front() and back() valid.
std::optional<Spread> spread_of(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    Spread spread;
    spread.count = n;
    spread.min = values.front();
    spread.max = values.back();
    // An even count averages the two middle values: 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
    spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return spread;
}

std::string format_number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string format_spread(const Spread& spread, int decimals, const std::string& unit) {
    std::string text = format_number(spread.median, decimals) + unit;
    const std::string low = format_number(spread.min, decimals);
    const std::string high = format_number(spread.max, decimals);
    // The formatted texts are compared, not the values: 1.231 and 1.234 at two decimals both read
    // 1.23, so no range is shown.
    if (low != high) text += " (" + low + "-" + high + ")";
    return text;
}

namespace {

const char* verdict_text(Verdict verdict) {
    switch (verdict) {
        case Verdict::met:
            return "yes";
        case Verdict::missed:
            return "NO";
        case Verdict::reference:
            return "-";
        case Verdict::not_measured:
            return "not measured";
    }
    return "";
}

void print_line(const std::vector<std::size_t>& widths, const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += " | ";
        line += cells[i];
        // Each width must be at least its cell's size, or the unsigned subtraction wraps round.
        // The last cell gets no padding, so lines have no trailing blanks.
        if (i + 1 < cells.size()) line.append(widths[i] - cells[i].size(), ' ');
    }
    std::printf("%s\n", line.c_str());
}

std::vector<std::string> cells_of(const FigureRow& row) {
    return {row.figure, row.target, row.measured, verdict_text(row.verdict)};
}

// The README's signs for what the terminal table spells in ASCII.
std::string typeset(std::string text) {
    for (const auto& [ascii, sign] :
         {std::pair<std::string, std::string>{"<=", "\u2264"}, {">=", "\u2265"}, {"|", "\\|"}}) {
        // The search resumes after the inserted sign, because the escaped bar contains a bar
        // itself and would otherwise be found again without end.
        for (std::size_t at = text.find(ascii); at != std::string::npos;
             at = text.find(ascii, at + sign.size()))
            text.replace(at, ascii.size(), sign);
    }
    return text;
}

void print_markdown(const std::vector<FigureRow>& rows) {
    std::printf("| figure | target | measured | met? |\n|---|---|---|---|\n");
    for (const FigureRow& row : rows) {
        std::string line = "|";
        for (const std::string& cell : cells_of(row))
            line += " " + typeset(cell) + " |";
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

void print_table(const std::vector<FigureRow>& rows, bool markdown) {
    if (markdown) {
        print_markdown(rows);
        return;
    }
    const std::vector<std::string> header{"figure", "target", "measured", "met?"};
    // Widths start from the headings and only grow, which gives print_line the room it relies on.
    // They count bytes, not screen columns.
    std::vector<std::size_t> widths;
    for (const std::string& cell : header)
        widths.push_back(cell.size());
    for (const FigureRow& row : rows) {
        const std::vector<std::string> cells = cells_of(row);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], cells[i].size());
        }
    }
    print_line(widths, header);
    // Three characters for each " | " between columns: four columns add 9 to the sum of their
    // widths.
    std::size_t total = 3 * (widths.size() - 1);
    for (std::size_t width : widths)
        total += width;
    std::printf("%s\n", std::string(total, '-').c_str());
    for (const FigureRow& row : rows)
        print_line(widths, cells_of(row));
}

}  // namespace bench
