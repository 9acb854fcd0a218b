/*
 * Turns a row of the target table into the text shown for its bound and judges a measured figure
 * against that same bound.
 */
#include "targets.h"

namespace bench {

namespace {

const char* symbol_of(Keep keep) {
    switch (keep) {
        case Keep::at_most:
            return "<= ";
        case Keep::at_least:
            return ">= ";
        case Keep::exactly:
            return "= ";
        case Keep::report:
            break;
    }
    return "";
}

// As few decimals as the bound has: "3.5", "10", "0.5", "80000".
std::string bound_text(double bound) {
    std::string text = format_number(bound, 2);
    // The decimal point stops this loop, so zeros of the whole part survive: "10.00" becomes "10."
    // and then "10".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

std::string target_text(const Target& target) {
    if (target.keep == Keep::report) return "(report)";
    // Wording replaces the printed text only; verdict_for still compares with the bound, so the
    // two must agree.
    if (*target.wording != '\0') return target.wording;
    return symbol_of(target.keep) + bound_text(target.bound) + target.unit;
}

Verdict verdict_for(const Target& target, double measured) {
    switch (target.keep) {
        case Keep::at_most:
            return verdict_of(measured <= target.bound);
        case Keep::at_least:
            return verdict_of(measured >= target.bound);
        case Keep::exactly:
            // Compared without tolerance, which suits whole counts such as 0 or 1.
            return verdict_of(measured == target.bound);
        case Keep::report:
            break;
    }
    return Verdict::reference;
}

}  // namespace bench
