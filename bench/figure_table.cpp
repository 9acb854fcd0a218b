/*
 * Turns repeated measurements into a median with its range, and rows of figures into a table,
 * either aligned for a terminal or in Markdown. Both tables take their cells from one helper, so
 * they show the same columns in the same order. The terminal path measures every cell first, caps
 * the measured column, then wraps that column's text over further lines; the Markdown path leaves
 * line lengths alone and only swaps or escapes signs.
 */
#include "figure_table.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace bench {

// Sorts its own copy, so the caller's order is kept. An even count takes the mean of the two
// middle values: 4, 1, 3, 2 gives 2.5.
std::optional<Spread> spread_of(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    Spread spread;
    spread.count = n;
    spread.min = values.front();
    spread.max = values.back();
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
    // The rounded texts are compared, not the doubles: 1.231 and 1.234 at two decimals both read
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
            return "n/a";
    }
    return "";
}

// The terminal table's width: a measured text longer than its column goes on in the lines
// below it.
constexpr std::size_t table_width = 100;

// The order must match the header in print_table, which also picks out the measured cell by its
// index 2.
std::vector<std::string> cells_of(const FigureRow& row) {
    return {row.figure, row.target, row.measured, verdict_text(row.verdict)};
}

// `text` cut into lines of at most `width`, each break after a space where there is one.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (text.size() - from > width) {
        // The search includes the position just past the width, so a word that fits exactly stays
        // whole: "ab cde" at width 3 gives "ab" and "cde". A space at or before `from` is refused,
        // since it would give an empty line or move the cut backwards. `width` must be above zero,
        // or the loop would not advance.
        const std::size_t space = text.rfind(' ', from + width);
        const bool at_space = space != std::string::npos && space > from;
        const std::size_t cut = at_space ? space : from + width;
        lines.push_back(text.substr(from, cut - from));
        from = at_space ? cut + 1 : cut;
    }
    lines.push_back(text.substr(from));
    return lines;
}

void print_line(const std::vector<std::size_t>& widths, const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += " | ";
        line += cells[i];
        // The min keeps the unsigned subtraction from wrapping round when a cell is wider than its
        // column.
        line.append(widths[i] - std::min(widths[i], cells[i].size()), ' ');
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    std::printf("%s\n", line.c_str());
}

// The README's signs for what the terminal table spells in ASCII.
std::string typeset(std::string text) {
    for (const auto& [ascii, sign] :
         {std::pair<std::string, std::string>{"<=", "\u2264"}, {">=", "\u2265"}, {"|", "\\|"}}) {
        // The search resumes after the inserted sign, because the escaped bar itself contains a
        // bar and would be matched forever.
        for (std::size_t at = text.find(ascii); at != std::string::npos;
             at = text.find(ascii, at + sign.size()))
            text.replace(at, ascii.size(), sign);
    }
    return text;
}

}  // namespace

std::string markdown_table(const std::vector<FigureRow>& rows) {
    std::string table = "| figure | target | measured | met? |\n|---|---|---|---|\n";
    for (const FigureRow& row : rows) {
        table += "|";
        for (const std::string& cell : cells_of(row))
            table += " " + typeset(cell) + " |";
        table += "\n";
    }
    return table;
}

void print_table(const std::vector<FigureRow>& rows) {
    const std::vector<std::string> header{"figure", "target", "measured", "met?"};
    std::vector<std::size_t> widths;
    for (const std::string& cell : header)
        widths.push_back(cell.size());
    for (const FigureRow& row : rows) {
        const std::vector<std::string> cells = cells_of(row);
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    // The 9 is three separators of three characters each.
    const std::size_t others = widths[0] + widths[1] + widths[3] + 9;
    // With 73 characters taken by the others, measured gets at most 27; from 80 upwards its cap
    // stays at 20.
    widths[2] = std::min(widths[2], table_width > others + 20 ? table_width - others : 20);
    print_line(widths, header);
    std::printf("%s\n", std::string(others + widths[2], '-').c_str());
    for (const FigureRow& row : rows) {
        std::vector<std::string> cells = cells_of(row);
        const std::vector<std::string> measured = wrapped(cells[2], widths[2]);
        cells[2] = measured.front();
        print_line(widths, cells);
        for (std::size_t i = 1; i < measured.size(); ++i)
            print_line(widths, {"", "", measured[i], ""});
    }
}

}  // namespace bench
