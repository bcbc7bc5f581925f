/*
 * Declares the options table, runs the parser over it and returns either complete RunOptions or an
 * exit status. Most options are written straight into the result; size and seconds go through
 * local variables, because they need work after the parse.
 */
#include "platform/app/command_line.h"

#include <cstdio>
#include <string_view>

#include "platform/app/cli_parser.h"


namespace {

// One side of --size: 1 to 99999 pixels, written without a sign or leading zeros.
bool parseSide(std::string_view text, int& pixels) {
    // The limit of five characters also keeps the sum below from overflowing an int. Refusing a
    // leading 0 rules out both "0" and "0080".
    if (text.empty() || text.size() > 5 || text[0] == '0') return false;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        // Appends one decimal digit: "1080" runs through 1, 10, 108 and 1080.
        value = value * 10 + (c - '0');
    }
    pixels = value;
    return true;
}

bool parseSize(std::string_view text, int& w, int& h) {
    const std::size_t x = text.find_first_of("xX");
    // Must come before the split, since npos + 1 wraps to 0 and the whole text would be taken as
    // the height.
    if (x == std::string_view::npos) return false;
    int width = 0, height = 0;
    // A second x ends up in the height text and fails there as a non-digit, so "10x20x30" is
    // refused, as is "x1920" for its empty width. The outputs are written only once both sides are
    // good.
    if (!parseSide(text.substr(0, x), width) || !parseSide(text.substr(x + 1), height)) return false;
    w = width;
    h = height;
    return true;
}

}  // namespace

ParseResult parseCommandLine(int argc, const char* const* argv) {
    RunOptions o;
    CliParser cli{"Cleave: a rhythm game where every swipe really cuts the cubes in two", "cleave"};
    std::string size = "1080x1920";
    // Negative stands for "not given". The option's own check refuses negative numbers, so the
    // mark cannot be typed, and --seconds 0 still counts as given.
    double seconds = -1;
    cli.flag("--headless", o.headless, "no window, no audio device; simulated clock");
    cli.option("--frame-rate", o.frameRate, "headless frame rate in Hz (default 60)", CliCheck::range(1.0, 10000.0));
    cli.option("--scene", o.scene, "first scene (default: the title scene)");
    cli.option("--seconds", seconds, "stop after S seconds (simulated in headless mode)", CliCheck::nonNegative());
    cli.option("--until-scene", o.untilScene, "stop at the end of the first frame of scene NAME");
    cli.flag("--autoplay", o.autoplay, "a built-in player swipes through every cube");
    cli.option("--script", o.script, "scripted input, one 'SECONDS ACTION ARGS' a line", CliCheck::existingFile());
    cli.option("--replay", o.replay, "play a recorded run (headless: reproduces its result exactly)",
               CliCheck::existingFile());
    cli.option("--data-dir", o.dataDir, "preferences and analytics stores (default: the user's data directory)");
    cli.option("--assets", o.assets, "assets root (default: the built assets)", CliCheck::existingDirectory());
    cli.option("--log", o.logFile, "debug log file (default: standard error)");
    cli.flag("--trace", o.trace, "one machine-readable line per event on standard output");
    cli.option("--screenshot", o.screenshot, "write a PNG of the frame at --shot-at seconds");
    cli.option("--shot-at", o.shotAt, "when to take the screenshot, in seconds", CliCheck::nonNegative());
    cli.option("--ads", o.ads, "advertising network: finish (default), skip, fail, error, never",
               CliCheck::oneOf({"finish", "skip", "fail", "error", "never"}));
    cli.flag("--no-analytics", o.noAnalytics, "the analytics service answers AnalyticsDisabled");
    cli.option("--size", size, "screen size of a headless run, WxH (default 1080x1920)");
    cli.flag("--fullscreen", o.fullscreen, "open the window full screen");

    // CLI11 has various error codes; they all become 2 here, while the 0 of --help is kept.
    if (const auto status = cli.parse(argc, argv)) return ParseResult{std::nullopt, *status == 0 ? 0 : 2};
    // Runs on the default text as well, so width and height are set from size in either case.
    if (!parseSize(size, o.width, o.height)) {
        std::fprintf(stderr, "--size: \"%s\" is not a screen size; write it as WIDTHxHEIGHT, e.g. 1080x1920\n",
                     size.c_str());
        return ParseResult{std::nullopt, 2};
    }
    if (seconds >= 0) o.seconds = seconds;
    return ParseResult{o, 0};
}
