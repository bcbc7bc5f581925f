#include "platform/app/command_line.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <regex>

#include "platform/app/number_option.h"

namespace {

bool parseSize(const std::string& text, int& w, int& h) {
    static const std::regex pattern(R"(^([1-9][0-9]{0,4})[xX]([1-9][0-9]{0,4})$)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return false;
    w = std::stoi(m[1].str());
    h = std::stoi(m[2].str());
    return true;
}

}  // namespace

ParseResult parseCommandLine(int argc, const char* const* argv) {
    RunOptions o;
    CLI::App app{"Cleave: a rhythm game where every swipe really cuts the cubes in two", "cleave"};
    std::string size = "1080x1920";
    double seconds = -1;
    app.add_flag("--headless", o.headless, "no window, no audio device; simulated clock");
    app.add_option("--frame-rate", o.frameRate, "headless frame rate in Hz (default 60)")
        ->check(CLI::Validator(numberOption({1, true, 10000}), "1 to 10000"));
    app.add_option("--scene", o.scene, "first scene (default: the title scene)");
    app.add_option("--seconds", seconds, "stop after S seconds (simulated in headless mode)")
        ->check(CLI::Validator(numberOption({0}), "0 or more"));
    app.add_option("--until-scene", o.untilScene, "stop at the end of the first frame of scene NAME");
    app.add_flag("--autoplay", o.autoplay, "a built-in player swipes through every cube");
    app.add_option("--script", o.script, "scripted input, one 'SECONDS ACTION ARGS' a line")
        ->check(CLI::ExistingFile);
    app.add_option("--data-dir", o.dataDir, "preferences and analytics stores (default: the user's data directory)");
    app.add_option("--assets", o.assets, "assets root (default: the built assets)")->check(CLI::ExistingDirectory);
    app.add_option("--log", o.logFile, "debug log file (default: standard error)");
    app.add_flag("--trace", o.trace, "one machine-readable line per event on standard output");
    app.add_option("--screenshot", o.screenshot, "write a PNG of the frame at --shot-at seconds");
    app.add_option("--shot-at", o.shotAt, "when to take the screenshot, in seconds")
        ->check(CLI::Validator(numberOption({0}), "0 or more"));
    app.add_option("--ads", o.ads, "advertising network: finish (default), skip, fail, error, never")
        ->check(CLI::IsMember({"finish", "skip", "fail", "error", "never"}));
    app.add_flag("--no-analytics", o.noAnalytics, "the analytics service answers AnalyticsDisabled");
    app.add_option("--size", size, "screen size of a headless run, WxH (default 1080x1920)");
    app.add_flag("--fullscreen", o.fullscreen, "open the window full screen");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return ParseResult{std::nullopt, code == 0 ? 0 : 2};
    }
    if (!parseSize(size, o.width, o.height)) {
        std::fprintf(stderr, "--size: \"%s\" is not a screen size; write it as WIDTHxHEIGHT, e.g. 1080x1920\n",
                     size.c_str());
        return ParseResult{std::nullopt, 2};
    }
    if (seconds >= 0) o.seconds = seconds;
    return ParseResult{o, 0};
}
