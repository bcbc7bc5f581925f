/*
 * Binds option names to the caller's variables and lets CLI11 convert the text into them. The
 * bindings are references, so each target must stay alive until parse has returned. A check
 * becomes a CLI11 validator, which sees the option's text before it is converted.
 */
#include "platform/app/cli_parser.h"

#include "platform/app/number_option.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

namespace {

// A bound as a person writes it: 1, 10000, 0.5.
std::string numberText(double value) {
    // %g keeps six significant digits: 10000 prints as 10000, but 1000000 prints as 1e+06.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void applyCheck(CLI::Option* option, const CliCheck& check) {
    switch (check.kind) {
        case CliCheck::Kind::Any: break;
        // CLI11's own range checks let NaN through and word an open range with a 309-digit bound.
        case CliCheck::Kind::Range:
            // Both bounds are allowed; the second argument is the description of the rule, for
            // example "1 to 10000".
            option->check(CLI::Validator(numberOption({check.min, true, check.max}),
                                         numberText(check.min) + " to " + numberText(check.max)));
            break;
        case CliCheck::Kind::NonNegative: option->check(CLI::Validator(numberOption({0}), "0 or more")); break;
        case CliCheck::Kind::ExistingFile: option->check(CLI::ExistingFile); break;
        case CliCheck::Kind::ExistingDirectory: option->check(CLI::ExistingDirectory); break;
        case CliCheck::Kind::OneOf: option->check(CLI::IsMember(check.choices)); break;
    }
}

}  // namespace

CliParser::CliParser(const std::string& description, const std::string& programName)
    : app_(std::make_unique<CLI::App>(description, programName)) {}

// Defined here because destroying the unique_ptr needs the complete CLI::App, which the header
// only declares.
CliParser::~CliParser() = default;

void CliParser::flag(const std::string& name, bool& target, const std::string& help) {
    app_->add_flag(name, target, help);
}

void CliParser::option(const std::string& name, std::string& target, const std::string& help, const CliCheck& check) {
    applyCheck(app_->add_option(name, target, help), check);
}

void CliParser::option(const std::string& name, double& target, const std::string& help, const CliCheck& check) {
    applyCheck(app_->add_option(name, target, help), check);
}

void CliParser::option(const std::string& name, std::filesystem::path& target, const std::string& help,
                       const CliCheck& check) {
    applyCheck(app_->add_option(name, target, help), check);
}

std::optional<int> CliParser::parse(int argc, const char* const* argv) {
    try {
        app_->parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help by an exception too; exit prints the help or the error and returns
        // the matching status.
        return app_->exit(e);
    }
    return std::nullopt;
}
