// cli_parser.h: a command-line parser on CLI11 behind a few calls, so that cli_parser.cpp is the one
// file that compiles CLI11's headers (some 20 s each) and the options table (command_line.cpp) is quick.
//   CliParser cli("Cleave: ...", "cleave");
//   cli.flag("--headless", options.headless, "no window");
//   cli.option("--frame-rate", options.frameRate, "in Hz", CliCheck::range(1, 10000));
//   if (const auto status = cli.parse(argc, argv)) return *status;   // --help or an error, printed
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// What a value must be; a value that is not gets CLI11's message naming the option and the rule.
struct CliCheck {
    enum class Kind { Any, Range, NonNegative, ExistingFile, ExistingDirectory, OneOf };
    Kind kind = Kind::Any;
    double min = 0, max = 0;            // Range, inclusive
    std::vector<std::string> choices;   // OneOf

    static CliCheck range(double min, double max) { return {Kind::Range, min, max, {}}; }
    static CliCheck nonNegative() { return {Kind::NonNegative, 0, 0, {}}; }
    static CliCheck existingFile() { return {Kind::ExistingFile, 0, 0, {}}; }
    static CliCheck existingDirectory() { return {Kind::ExistingDirectory, 0, 0, {}}; }
    static CliCheck oneOf(std::vector<std::string> choices) { return {Kind::OneOf, 0, 0, std::move(choices)}; }
};

class CliParser {
public:
    CliParser(const std::string& description, const std::string& programName);
    ~CliParser();
    CliParser(const CliParser&) = delete;
    CliParser& operator=(const CliParser&) = delete;

    // Each call adds one option, shown in --help in the order added; parse() writes the targets.
    void flag(const std::string& name, bool& target, const std::string& help);
    void option(const std::string& name, std::string& target, const std::string& help, const CliCheck& check = {});
    void option(const std::string& name, double& target, const std::string& help, const CliCheck& check = {});
    void option(const std::string& name, std::filesystem::path& target, const std::string& help,
                const CliCheck& check = {});

    // Nothing: every target is set. Otherwise the help or the error has been printed and this is
    // CLI11's exit status (0 for --help).
    std::optional<int> parse(int argc, const char* const* argv);

private:
    std::unique_ptr<CLI::App> app_;
};
