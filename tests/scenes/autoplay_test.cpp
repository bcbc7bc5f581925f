// The autoplay player through the real command line: a perfect run of every song scene.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <random>
#include <sstream>

#include "judgement/player_offset.h"
#include "platform/store/prefs_store.h"
#include "scenes/game.h"
#include "scenes/song_scenes.h"
#include "stage/stage_table.h"
#include "support/game_command.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args) { return test_support::runCleave(args); }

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
    // A copy: the next capture starts the trace buffer afresh.
    const std::vector<std::string> first = cap.trace();   // NOLINT(performance-unnecessary-copy-initialization)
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

// A pause in the middle of the autoplay's swipe for a cube about 0.3 s from its ring, then the resume
// and its 3 s countdown: the swipe the pause cut short is planned again, and every cube is still cut.
TEST(Autoplay, APauseDuringASwipeStillCutsTheCubeItWasFor) {
    const fs::path dir = test_support::scratchDir("cleave_autoplay_pause");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const SongScene* song = nullptr;
    for (const SongScene& s : songScenes())
        if (s.scene == std::string_view("Concord2")) song = &s;
    ASSERT_NE(song, nullptr);
    const AutoplayRun play = tracedAutoplay(*song, dir / "first");
    // The first swipe after 15 s: it is planned when its cube is 0.3 s from the blade.
    const auto press = std::find_if(play.pointer.begin(), play.pointer.end(),
                                    [](const PointerEvent& e) { return e.action == "press" && e.seconds > 15; });
    ASSERT_NE(press, play.pointer.end());
    const int cubes = chartCubeCount(*song, CLEAVE_TEST_ASSETS);
    // The pause's click (a press, and its release a frame later) lands just before the swipe's press or
    // in its very frame; the finger that clicks is the one that swipes, so the pause cannot come later.
    for (int frame : {-3, -2, -1, 0}) {
        SCOPED_TRACE("pause released " + std::to_string(frame) + " frames from the swipe's press");
        const double at = press->seconds + frame / 60.0 - 1 / 60.0;
        std::ostringstream script;
        script << std::fixed << std::setprecision(5) << at << " click PauseButton\n"
               << at + 1.0 << " click ResumeButton\n";
        std::ofstream(dir / "pause.txt") << script.str();
        Capture cap;
        ASSERT_EQ(run({"--headless", "--autoplay", "--scene", "Concord2", "--until-scene", "Result", "--script",
                       (dir / "pause.txt").string(), "--data-dir", (dir / std::to_string(frame + 3)).string()}),
                  0);
        ASSERT_EQ(cap.events("countdown").size(), 3u);   // the pause and the resume both happened
        EXPECT_EQ(cap.events("hit").size(), static_cast<std::size_t>(cubes));
        EXPECT_TRUE(cap.events("miss").empty());
    }
}

// Chords cut whole: the autoplay's one swipe through every cube of a chord, released at a range of
// times while they approach (from half a second early to 5 ms late), cuts all of them. Only the
// chords whose previous cube arrives well before the earliest release are swiped, so no other cube
// meets the waiting blade first; every other cube is missed.
TEST(Chords, ASwipeThroughEveryCubeOfAChordCutsThemAllWhenEverItIsReleased) {
    const double frame = 1.0 / 60;
    for (const char* scene : {"NewAge1", "Concord2", "TryToFly2", "GoWhen1"}) {
        SCOPED_TRACE(scene);
        const SongScene* song = nullptr;
        for (const SongScene& s : songScenes())
            if (s.scene == std::string_view(scene)) song = &s;
        ASSERT_NE(song, nullptr);
        const fs::path dir = test_support::scratchDir("cleave_chords_" + std::string(scene));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Capture cap;
        ASSERT_EQ(run({"--headless", "--autoplay", "--scene", scene, "--until-scene", "Result", "--data-dir",
                       (dir / "traced").string()}),
                  0);
        // The cubes of each arrival, and the swipes in order.
        std::map<long, int> cubesAt;   // arrival step -> cubes
        for (const std::string& l : cap.events("spawn"))
            if (traceValue(l, "prefab") == "MusicCube") ++cubesAt[std::stol(traceValue(l, "step"))];
        std::vector<PointerEvent> pointer;
        for (const std::string& l : cap.events("pointer"))
            pointer.push_back({std::stod(traceValue(l, "t")), traceValue(l, "action"), traceValue(l, "x"),
                               traceValue(l, "y")});
        auto arrivalOf = [](long spawnStep) { return static_cast<double>(spawnStep) * 0.02 + kCubeTravelSeconds; };
        // Chords met by one swipe of their own: the swipe after the previous arrival and before this one.
        struct Chord {
            std::size_t swipe;   // index of its press in `pointer`
            double arrival;
            int cubes;
        };
        std::vector<Chord> chords;
        double previousArrival = -10;
        for (const auto& [step, count] : cubesAt) {
            const double arrival = arrivalOf(step);
            std::vector<std::size_t> swipes;
            for (std::size_t i = 0; i + 2 < pointer.size(); i += 3)
                if (pointer[i + 2].seconds > previousArrival && pointer[i + 2].seconds < arrival) swipes.push_back(i);
            if (count >= 2 && swipes.size() == 1 && arrival - previousArrival > 0.7) chords.push_back({swipes[0], arrival, count});
            previousArrival = arrival;
        }
        ASSERT_GE(chords.size(), 3u);
        int chordCubes = 0;
        for (const Chord& c : chords) chordCubes += c.cubes;
        for (double early : {0.5, 0.3, 0.1, 0.05, 0.01, 0.0, -0.005}) {
            SCOPED_TRACE("released " + std::to_string(early) + " s before the arrival");
            std::ostringstream script;
            script << std::fixed << std::setprecision(5);
            for (const Chord& c : chords) {
                const PointerEvent* swipe = &pointer[c.swipe];
                // Whole frames, the release on the latest frame at or before arrival - early.
                const double shift = std::floor((c.arrival - early - swipe[2].seconds) / frame + 1e-6) * frame;
                for (int k = 0; k < 3; ++k)
                    script << swipe[k].seconds + shift << ' ' << swipe[k].action << ' ' << swipe[k].x << ' '
                           << swipe[k].y << '\n';
            }
            const Outcome o = playScript(*song, script.str(), dir);
            EXPECT_EQ(o.hits, static_cast<std::size_t>(chordCubes)) << chords.size() << " chords";
        }
    }
}
