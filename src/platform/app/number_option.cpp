/*
 * Checks an option's text against a numeric rule and words the complaint from the rule's bounds.
 */
#include "platform/app/number_option.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string shown(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

std::string numberProblem(const std::string& text, const NumberRule& rule) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves a rest and is passed
    // on.
    if (end == begin || *end != '\0') return {};
    // Must precede the bounds, as comparisons with NaN are false.
    if (std::isnan(v)) return text + " is not a number";
    if (!std::isfinite(v)) return text + " is not a finite number";
    // With minimum 0, the value 0 passes only if minimumAllowed is set.
    const bool below = rule.minimumAllowed ? v < rule.minimum : v <= rule.minimum;
    if (!below && v <= rule.maximum) return {};
    std::string want;
    if (std::isfinite(rule.maximum))
        want = "between " + shown(rule.minimum) + " and " + shown(rule.maximum);
    else if (!rule.minimumAllowed)
        want = rule.minimum == 0 ? std::string("positive") : "more than " + shown(rule.minimum);
    else
        want = shown(rule.minimum) + " or more";
    return text + " must be " + want;
}
