// number_option.h: the check every number option of the game and its tools runs on its text.
// CLI11's own range checks let NaN through (every comparison with it is false) and word an open
// range with a 309-digit bound; this one refuses NaN and infinities and words the bound as it is.
//   app.add_option("--seconds", s)->check(CLI::Validator(numberOption({0}), "S >= 0"));   // see command_line.cpp
#pragma once
#include <functional>
#include <limits>
#include <string>

struct NumberRule {
    double minimum = 0;
    bool minimumAllowed = true;                               // false: the value must be above it
    double maximum = std::numeric_limits<double>::infinity();   // infinity: no upper bound
};

// What is wrong with `text` under `rule` ("nan is not a number", "-1 must be 0 or more", ...), or ""
// when it is fine. Text that is no number at all is left to the option's own conversion: "" too.
std::string numberProblem(const std::string& text, const NumberRule& rule);

// The same as a CLI11 validator function.
inline std::function<std::string(std::string&)> numberOption(NumberRule rule) {
    return [rule](std::string& text) { return numberProblem(text, rule); };
}
