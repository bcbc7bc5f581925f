// The music plan songsynth builds from the song table: each clip's accents are its scenes' cube
// arrivals in clip time, laid on its beat grid, and the clip outlasts every scene's last cube; the
// arrivals follow the steps in which the game's runners really fire; and the build made every clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "platform/core/engine.h"
#include "songsynth/song_clips.h"
#include "stage/chart_runners.h"
#include "stage/chart_tables.h"
#include "stage/csv_loader.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using songsynth::ClipPlan;

const fs::path kSourceAssets = fs::path(CLEAVE_SOURCE_DIR) / "assets";

const ClipPlan* clipOf(const songsynth::ClipPlans& plans, std::string_view music) {
    for (const ClipPlan& c : plans.clips)
        if (c.music == music) return &c;
    return nullptr;
}

TEST(SongClips, EachClipsAccentsAreExactlyItsScenesArrivalsLessTheAccentLead) {
    const songsynth::ClipPlans plans = songsynth::planClips(songScenes(), kSourceAssets);
    EXPECT_TRUE(plans.errors.empty());
    EXPECT_TRUE(plans.warnings.empty());
    EXPECT_EQ(plans.clips.size(), songScenes().size());   // one a scene: a clip carries its own chart only
    std::map<std::string, std::set<double>> expected;
    for (const SongScene& song : songScenes()) {
        SCOPED_TRACE(song.scene);
        const songsynth::SceneArrivals a = songsynth::sceneArrivals(song, kSourceAssets);
        EXPECT_EQ(a.problem, "");
        ASSERT_GT(a.arrivals.size(), 50u);
        const ClipPlan* clip = clipOf(plans, song.music);
        ASSERT_NE(clip, nullptr);
        EXPECT_NE(std::find(clip->scenes.begin(), clip->scenes.end(), song.scene), clip->scenes.end());
        for (const songsynth::Arrival& arrival : a.arrivals)
            expected[clip->music].insert(arrival.sceneSeconds - song.musicDelay - kAccentLeadSeconds);
        // The stage ends once the scene's clock passes the clip's length: after its last cube.
        EXPECT_GE(clip->tune.lengthSeconds, a.arrivals.back().sceneSeconds + kMusicTailSeconds);
        EXPECT_EQ(clip->tune.bpm, song.synth.bpm);
        EXPECT_EQ(clip->tune.keyRoot, song.synth.keyRoot);
        EXPECT_EQ(clip->tune.minor, !song.synth.major);
        EXPECT_EQ(clip->tune.style, song.synth.style);
        EXPECT_EQ(clip->tune.seed, song.synth.seed);
    }
    for (const ClipPlan& clip : plans.clips) {
        SCOPED_TRACE(clip.music);
        EXPECT_EQ(std::vector<double>(expected[clip.music].begin(), expected[clip.music].end()), clip.tune.accents);
        EXPECT_EQ(clip.tune.endSeconds, clip.tune.accents.back());
    }
}

TEST(SongClips, EveryAccentOfAChartOnTheBeatLandsOnTheClipsBeatGridAndTheLastOnADownbeat) {
    const songsynth::ClipPlans plans = songsynth::planClips(songScenes(), kSourceAssets);
    for (const ClipPlan& clip : plans.clips) {
        SCOPED_TRACE(clip.music);
        const double beat = 60.0 / clip.tune.bpm;
        for (double t : clip.tune.accents) {
            const double beats = (t - clip.tune.gridOffsetSeconds) / beat;
            EXPECT_LE(std::abs(beats - std::round(beats)) * beat, Engine::kFixedStep + 1e-6) << t;   // within a step
        }
        EXPECT_LT(std::abs(clip.tune.endSeconds - clip.tune.gridOffsetSeconds), Engine::kFixedStep);
    }
}

// The arrivals come from a walk over fixed steps; the game's own runners, on real frames, fire in the
// very same steps (the trace's step of each cube).
TEST(SongClips, ArrivalsFollowTheStepsInWhichTheRunnersFire) {
    struct Case {
        const char* scene;
        double seconds;
    };
    for (const Case c : {Case{"Shutter2", 40}, Case{"NewAge1", 40}, Case{"GoWhen1", 40}}) {
        SCOPED_TRACE(c.scene);
        const SongScene song = *songScene(c.scene);
        EngineConfig config = TestEngine::makeConfig(60, 1080, 1920);
        config.assetsRoot = kSourceAssets;
        Engine engine(config);
        Capture capture;
        engine.registerScene("Song", [&](Scene& s) {
            const Prefab cube("MusicCube", [](Object&) {}), flame("Flame", [](Object&) {});
            Object& holder = s.createObject("Runner");
            if (song.runner == ChartRunner::Csv) {
                CSVLoader& r = holder.add<CSVLoader>();
                r.MusicCube = cube, r.Flame = flame, r.FilePass = std::string(song.chartFile), r.TimeOut = song.timeOut;
            } else {
                Easy1& r = holder.add<Easy1>();
                r.MusicCube = cube, r.Flame = flame, r.timeOut = song.timeOut;
            }
        });
        engine.start("Song");
        for (int f = 0; f < static_cast<int>(c.seconds * 60); ++f) engine.runFrame(1);
        std::vector<long> fired;
        for (const std::string& l : capture.events("spawn"))
            if (traceValue(l, "prefab") == "MusicCube") fired.push_back(std::stol(traceValue(l, "step")));
        fired.erase(std::unique(fired.begin(), fired.end()), fired.end());
        std::vector<long> planned;
        for (const songsynth::Arrival& a : songsynth::sceneArrivals(song, kSourceAssets).arrivals) {
            const long step = std::lround((a.sceneSeconds - kCubeTravelSeconds) / Engine::kFixedStep);
            if (step <= fired.back() && (planned.empty() || planned.back() != step)) planned.push_back(step);
        }
        ASSERT_GT(fired.size(), 20u);
        EXPECT_EQ(planned, fired);
    }
}

TEST(SongClips, AChartThatLosesRowsIsNamedAndTheClipFollowsWhatPlays) {
    const fs::path root = test_support::scratchDir("song_clips");
    fs::create_directories(root / "charts");
    std::ofstream(root / "charts/gap.csv") << "1,1,0,15,0,0,0,0,0,0\n2,2,0,15,0,0,0,0,0,0\n4,4,0,15,0,0,0,0,0,0\n";
    const SongScene a{"A", "A", ChartRunner::Csv, "charts/gap.csv", 0.5f, "music/a.wav", 1.0f, {120, 57, false, 0, 1}};
    const SongScene b{"B", "B", ChartRunner::Csv, "charts/none.csv", 0.5f, "music/a.wav", 1.0f, {120, 57, false, 0, 1}};
    const SongScene c{"C", "C", ChartRunner::Csv, "charts/gap.csv", 0.5f, "music/a.wav", 1.0f, {121, 57, false, 0, 1}};
    const std::vector<SongScene> table{a, b};
    const songsynth::ClipPlans plans = songsynth::planClips(table, root);
    ASSERT_EQ(plans.warnings.size(), 2u);
    EXPECT_EQ(plans.warnings[0], "A: csv: charts/gap.csv: no row has num 3, so the 1 row numbered above it will not play");
    EXPECT_NE(plans.warnings[1].find("B: csv: charts/none.csv: no such file under"), std::string::npos);
    ASSERT_EQ(plans.clips.size(), 1u);
    ASSERT_EQ(plans.clips[0].tune.accents.size(), 2u);   // rows 1 and 2; the steps 25 (or 26) and 50 (or 51)
    EXPECT_NEAR(plans.clips[0].tune.accents[0], 0.5 + kCubeTravelSeconds - kAccentLeadSeconds - 1.0, 0.021);
    EXPECT_NEAR(plans.clips[0].tune.accents[1], 1.0 + kCubeTravelSeconds - kAccentLeadSeconds - 1.0, 0.021);
    // A clip that two scenes share with different synth settings is a fault of the table.
    const std::vector<SongScene> clash{a, c};
    EXPECT_EQ(songsynth::planClips(clash, root).errors.size(), 1u);
    fs::remove_all(root);
}

// The pluck of an accent starts at its time: a song rendered with one more accent (in a bar that has
// one already, so the arrangement stays) differs from it from that sample on, and not before.
TEST(SongClips, AnAccentSoundsAtItsTime) {
    songsynth::SongSpec tune;
    tune.lengthSeconds = 4;
    tune.gridOffsetSeconds = 0.25;
    tune.accents = {0.5};
    const std::vector<float> plain = songsynth::renderSong(tune);
    tune.accents = {0.5, 1.5};
    const std::vector<float> accented = songsynth::renderSong(tune);
    ASSERT_EQ(plain.size(), accented.size());
    EXPECT_EQ(plain.size(), 4u * songsynth::kSampleRate * 2);
    std::size_t first = plain.size();
    for (std::size_t i = 0; i < plain.size() && first == plain.size(); ++i)
        if (plain[i] != accented[i]) first = i;
    EXPECT_NEAR(static_cast<double>(first / 2) / songsynth::kSampleRate, 1.5, 0.001);
}

// The build's assets hold every clip of the table, each as long as its plan asks, and the effects.
TEST(SongClips, TheBuildMadeEveryClipAtItsLength) {
    const songsynth::ClipPlans plans = songsynth::planClips(songScenes(), kSourceAssets);
    for (const ClipPlan& clip : plans.clips) {
        SCOPED_TRACE(clip.music);
        std::ifstream in(fs::path(CLEAVE_TEST_ASSETS) / clip.music, std::ios::binary);
        ASSERT_TRUE(in) << "not built: run the cleave_music target";
        unsigned char header[44] = {};
        in.read(reinterpret_cast<char*>(header), 44);
        const std::uint32_t bytes = header[40] | header[41] << 8 | header[42] << 16 | std::uint32_t(header[43]) << 24;
        EXPECT_NEAR(bytes / 4.0 / songsynth::kSampleRate, clip.tune.lengthSeconds, 0.001);
    }
    for (const char* effect : {"sfx/cut.wav", "sfx/miss.wav"})
        EXPECT_TRUE(fs::exists(fs::path(CLEAVE_TEST_ASSETS) / effect)) << effect;
}

}  // namespace
