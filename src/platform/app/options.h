// options.h: what the command line asks of a run (see command_line.h for the flags).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

struct RunOptions {
    bool headless = false;
    double frameRate = 60;                       // headless frames per second
    std::string scene;                           // first scene; empty: the game's title scene
    std::optional<double> seconds;               // stop after this many seconds of the run's clock
    std::string untilScene;                      // stop at the end of the first frame of this scene
    bool autoplay = false;
    std::filesystem::path script;                // scripted pointer input
    std::filesystem::path replay;                // a recorded run to play back (platform/input/replay.h)
    std::filesystem::path dataDir;               // empty: the user's data directory
    std::filesystem::path assets;                // empty: the built assets beside the binary
    std::filesystem::path logFile;               // empty: standard error
    bool trace = false;
    std::filesystem::path screenshot;
    double shotAt = 0;
    std::string ads = "finish";                  // finish, skip, fail, error, never
    bool noAnalytics = false;
    int width = 1080;                            // headless screen size
    int height = 1920;
    bool fullscreen = false;
};
