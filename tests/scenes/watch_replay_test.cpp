// WATCH REPLAY on the result screen, through the real command line: it plays the run just played in the
// game, with the recorded input only, and comes back to that run's result; a press stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/app/runner.h"
#include "support/game_command.h"
#include "support/headless.h"
#include "support/scratch_dir.h"
#include "support/song_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kSong = "Song:glasswork:Easy";

struct Played {
    std::vector<std::string> trace;
    std::vector<std::string> scenes;
    std::vector<std::string> log;
};

// The folder song on autoplay, then `script` (times after the song's result has come up) for `seconds`.
Played play(const std::string& name, const std::string& script, double seconds) {
    const fs::path dir = test_support::scratchDir("cleave_watch_replay_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    Capture cap;
    EXPECT_EQ(test_support::runCleave({"--headless", "--trace", "--autoplay", "--scene", kSong, "--script",
                                       (dir / "script.txt").string(), "--seconds", std::to_string(seconds),
                                       "--data-dir", (dir / "data").string()}),
              0);
    Played p{cap.trace(), {}, cap.log()};
    for (const auto& l : cap.events("scene")) p.scenes.push_back(traceValue(l, "name"));
    return p;
}

}   // namespace

TEST(WatchReplay, TheResultScreenPlaysTheRunJustPlayedAndComesBackToItsResult) {
    // The song's result comes up at 26.983 s; its interstitial closes by itself after 5 s.
    const Played p = play("whole", "33.0 click WatchReplayButton\n62.0 click RetryButton\n", 62.5);
    // After it the result screen takes the person's clicks again.
    EXPECT_EQ(p.scenes, std::vector<std::string>({kSong, "Result", kSong, "Result", kSong}));
    const auto runs = test_support::songRuns(p.trace, kSong);
    ASSERT_EQ(runs.size(), 3u);
    const auto& original = runs[0];
    const auto& watched = runs[1];
    ASSERT_GT(original.size(), 20u);
    EXPECT_NE(watched.back().find(" ev=result "), std::string::npos);
    // Frame for frame the same run: every pointer event (the recorded ones: autoplay's own are kept out),
    // cut, hit and miss in its frame and step, and the same result.
    EXPECT_EQ(test_support::withoutClock(watched), test_support::withoutClock(original));
    for (const auto& l : p.log) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;
}

TEST(WatchReplay, APressOrEscapeStopsTheReplayAndLeadsToTheStageSelect) {
    for (const char* stop : {"36.0 press 540 960\n36.1 release 540 960\n", "36.0 key Escape\n"}) {
        const Played p = play("stop", std::string("33.0 click WatchReplayButton\n") + stop, 38);
        EXPECT_EQ(p.scenes, std::vector<std::string>({kSong, "Result", kSong, "MusicSelect"})) << stop;
        std::size_t results = 0;
        for (const auto& l : p.trace) results += l.find(" ev=result ") != std::string::npos;
        EXPECT_EQ(results, 1u) << stop;
    }
}

TEST(WatchReplay, WithoutARunToWatchTheButtonTakesNoPress) {
    const fs::path dir = test_support::scratchDir("cleave_watch_replay_none");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "7.0 click WatchReplayButton\n";
    Capture cap;
    ASSERT_EQ(test_support::runCleave({"--headless", "--trace", "--scene", "Result", "--script",
                                       (dir / "script.txt").string(), "--seconds", "8", "--data-dir",
                                       (dir / "data").string()}),
              0);
    ASSERT_EQ(cap.events("scene").size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "data" / "replays"));
}
