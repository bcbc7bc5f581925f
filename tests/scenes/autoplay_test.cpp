// The autoplay player through the real command line: a perfect run of every song scene.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

#include "judgement/player_offset.h"
#include "platform/store/prefs_store.h"
#include "scenes/game.h"
#include "scenes/song_scenes.h"
#include "stage/stage_table.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"cleave"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{});
}

// One pointer event of a traced run.
struct PointerEvent {
    double seconds;
    std::string action;
    std::string x, y;
};

// What a traced autoplay run holds: its pointer events, in order, and the scene times at which its
// cubes' centres reach the blade plane (the fixed step of the spawn plus the flight).
struct AutoplayRun {
    std::vector<PointerEvent> pointer;
    std::vector<double> arrivals;   // sorted, a chord once
};

AutoplayRun tracedAutoplay(const SongScene& song, const fs::path& dir) {
    Capture cap;
    EXPECT_EQ(run({"--headless", "--autoplay", "--scene", std::string(song.scene), "--until-scene", "Result",
                   "--data-dir", dir.string()}),
              0);
    AutoplayRun out;
    for (const std::string& l : cap.events("pointer"))
        out.pointer.push_back({std::stod(traceValue(l, "t")), traceValue(l, "action"), traceValue(l, "x"),
                               traceValue(l, "y")});
    for (const std::string& l : cap.events("spawn"))
        if (traceValue(l, "prefab") == "MusicCube")
            out.arrivals.push_back(std::stod(traceValue(l, "step")) * 0.02 + static_cast<double>(kCubeTravelSeconds));
    std::sort(out.arrivals.begin(), out.arrivals.end());
    out.arrivals.erase(std::unique(out.arrivals.begin(), out.arrivals.end(),
                                   [](double a, double b) { return std::abs(a - b) < 1e-6; }),
                       out.arrivals.end());
    return out;
}

// A person playing the autoplay's swipes: each swipe (press, move, release) moves whole frames so that
// its release lands on its cube's accent as the player hears it, plus the player's lateness and a
// normal spread. The accent is heard kAccentLeadSeconds before the arrival, and earlier by the offset
// that calibration stored (the music starts that much sooner). A further swipe for the same chord (a
// chord off one line) keeps its place after the previous swipe.
std::string personScript(const AutoplayRun& play, double latenessSeconds, double offsetSeconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> spread(0, 0.040);
    const double frame = 1.0 / 60;
    auto frames = [&](double seconds) { return std::round(seconds / frame) * frame; };
    std::ostringstream script;
    script << std::fixed << std::setprecision(5);
    double previousArrival = -1, previousRelease = -1;
    for (std::size_t i = 0; i + 2 < play.pointer.size(); i += 3) {
        const PointerEvent* swipe = &play.pointer[i];
        const double release = swipe[2].seconds;
        const auto next = std::upper_bound(play.arrivals.begin(), play.arrivals.end(), release);
        if (next == play.arrivals.end()) break;
        double shift = *next == previousArrival
                           ? 0.0
                           : *next - kAccentLeadSeconds - offsetSeconds + latenessSeconds + spread(rng) - release;
        shift = frames(shift);
        if (swipe[0].seconds + shift <= previousRelease) shift = frames(previousRelease + frame - swipe[0].seconds);
        for (int k = 0; k < 3; ++k)
            script << swipe[k].seconds + shift << ' ' << swipe[k].action << ' ' << swipe[k].x << ' ' << swipe[k].y << '\n';
        previousArrival = *next;
        previousRelease = release + shift;
    }
    return script.str();
}

struct Outcome {
    std::size_t hits = 0, misses = 0;
    double cutShare() const { return hits + misses ? static_cast<double>(hits) / static_cast<double>(hits + misses) : 0; }
};

Outcome playScript(const SongScene& song, const std::string& script, const fs::path& dir) {
    const fs::path file = dir / "person.txt";
    std::ofstream(file) << script;
    Capture cap;
    EXPECT_EQ(run({"--headless", "--scene", std::string(song.scene), "--until-scene", "Result", "--script",
                   file.string(), "--data-dir", dir.string()}),
              0);
    return Outcome{cap.events("hit").size(), cap.events("miss").size()};
}

}  // namespace

TEST(Autoplay, APersonSwipingOnTheAccentsCutsNearlyEveryCubeEvenWhenLate) {
    for (const SongScene& song : songScenes()) {
        SCOPED_TRACE(song.scene);
        const fs::path dir = test_support::scratchDir("person_" + std::string(song.scene));
        const AutoplayRun play = tracedAutoplay(song, dir);
        ASSERT_FALSE(play.pointer.empty());
        for (unsigned seed : {1u, 2u, 3u}) {
            EXPECT_GE(playScript(song, personScript(play, 0.0, 0.0, seed), dir).cutShare(), 0.97) << "seed " << seed;
            EXPECT_GE(playScript(song, personScript(play, 0.060, 0.0, seed), dir).cutShare(), 0.90) << "seed " << seed;
        }
        // Calibrated: the same late player, with the offset the calibration would store.
        {
            auto store = PrefsStore::open(dir / "prefs.sqlite3");
            ASSERT_TRUE(storePlayerOffset(store.get(), 0.060f));
        }
        for (unsigned seed : {1u, 2u, 3u})
            EXPECT_GE(playScript(song, personScript(play, 0.060, 0.060, seed), dir).cutShare(), 0.97) << "seed " << seed;
    }
}

// A script made of a run's own pointer lines acts in the very frames of that run: the same cuts.
TEST(Autoplay, AScriptMadeFromTheTracedPointerEventsReplaysTheRunToTheSameResult) {
    const fs::path dir = test_support::scratchDir("replay_trace");
    Capture cap;
    ASSERT_EQ(run({"--headless", "--autoplay", "--scene", "Concord2", "--until-scene", "Result", "--data-dir",
                   (dir / "a").string()}),
              0);
    std::ostringstream script;
    for (const std::string& l : cap.events("pointer"))
        script << traceValue(l, "t") << ' ' << traceValue(l, "action") << ' ' << traceValue(l, "x") << ' '
               << traceValue(l, "y") << '\n';
    const std::vector<std::string> first = cap.trace();
    std::ofstream(dir / "replay.txt") << script.str();
    Capture again;
    ASSERT_EQ(run({"--headless", "--scene", "Concord2", "--until-scene", "Result", "--script",
                   (dir / "replay.txt").string(), "--data-dir", (dir / "b").string()}),
              0);
    // Every line but the run's analytics results, from the first frame to the result, is the same.
    auto gameplay = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.find(" ev=event ") == std::string::npos) out.push_back(l);
        return out;
    };
    EXPECT_EQ(gameplay(again.trace()), gameplay(first));
    ASSERT_EQ(again.events("result").size(), 1u);
    EXPECT_EQ(traceValue(again.events("result")[0], "miss"), "0");
}

TEST(Autoplay, EverySongSceneEndsInAPerfectRunWithItsRecordsStored) {
    for (const SongScene& song : songScenes()) {
        const fs::path dir = test_support::scratchDir("perfect_" + std::string(song.scene)) / "data";
        Capture cap;
        ASSERT_EQ(run({"--headless", "--autoplay", "--scene", std::string(song.scene), "--until-scene", "Result",
                       "--data-dir", dir.string()}),
                  0)
            << song.scene;
        const int cubes = chartCubeCount(song, CLEAVE_TEST_ASSETS);
        ASSERT_GT(cubes, 0) << song.scene;
        EXPECT_EQ(cap.events("hit").size(), static_cast<std::size_t>(cubes)) << song.scene;
        EXPECT_TRUE(cap.events("miss").empty()) << song.scene;
        ASSERT_EQ(cap.events("result").size(), 1u) << song.scene;
        EXPECT_EQ(traceValue(cap.events("result")[0], "clear"), "2") << song.scene;

        const auto place = stageOfScene(song.scene);
        ASSERT_TRUE(place);
        const auto keys = recordKeysOf(place->buttonName, place->difficulty);
        ASSERT_TRUE(keys);
        auto store = PrefsStore::open(dir / "prefs.sqlite3");
        EXPECT_EQ(store->getFloat(keys->highScore, -1), 150.0f * static_cast<float>(cubes)) << song.scene;
        EXPECT_EQ(store->getInt(keys->maxCombo, -1), cubes) << song.scene;
        EXPECT_EQ(store->getInt(keys->clearBadge, -1), 2) << song.scene;
    }
}
