// The music plan songsynth builds from the song table: each clip's accents are its scenes' cube
// arrivals in clip time, laid on its beat grid, and the clip outlasts every scene's last cube; the
// arrivals follow the steps in which the game's runners really fire; and the build made every clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "platform/audio/wav_decoder.h"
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
    const SongScene a{"A", "A", ChartRunner::Csv, "charts/gap.csv", 0.5f, "music/a.wav", 1.0f, {120, 57, false, 0, 1},
                      0};
    const SongScene b{"B", "B", ChartRunner::Csv, "charts/none.csv", 0.5f, "music/a.wav", 1.0f, {120, 57, false, 0, 1},
                      0};
    const SongScene c{"C", "C", ChartRunner::Csv, "charts/gap.csv", 0.5f, "music/a.wav", 1.0f, {121, 57, false, 0, 1},
                      0};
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
    const std::size_t firstFrame = first / 2;   // two samples a frame
    EXPECT_NEAR(static_cast<double>(firstFrame) / songsynth::kSampleRate, 1.5, 0.001);
}

// The menus' loop repeats without a seam: as long as its bars, as loud at its end as at its start (no
// count-in, no fade), under the ceiling; and every effect sounds, under the ceiling too.
TEST(SongClips, TheMenuLoopHasNoSeamAndTheEffectsStayUnderTheCeiling) {
    constexpr float kCeiling = 0.8913f;   // -1 dBFS
    songsynth::SongSpec tune;
    tune.bpm = 96;
    const std::vector<float> loop = songsynth::renderLoop(tune, 8);
    ASSERT_EQ(loop.size(), static_cast<std::size_t>(std::llround(20.0 * songsynth::kSampleRate)) * 2);
    auto rms = [](const std::vector<float>& v, std::size_t from, std::size_t count) {
        double sum = 0;
        for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(v[i]) * v[i];
        return 10 * std::log10(sum / static_cast<double>(count) + 1e-20);
    };
    const std::size_t half = songsynth::kSampleRate;   // a second of stereo samples
    EXPECT_NEAR(rms(loop, 0, half), rms(loop, loop.size() - half, half), 3.0);
    float peak = 0;
    for (float v : loop) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, kCeiling);
    using songsynth::Effect;
    for (Effect e : {Effect::Cut, Effect::Miss, Effect::Button, Effect::Lock, Effect::Unlock, Effect::Count3,
                     Effect::Count2, Effect::Count1, Effect::Clear, Effect::Fail}) {
        const std::vector<float> sound = songsynth::renderEffect(e);
        float p = 0;
        for (float v : sound) p = std::max(p, std::abs(v));
        EXPECT_LE(p, kCeiling) << static_cast<int>(e);
        EXPECT_GT(p, 0.05f) << static_cast<int>(e);
    }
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
    const ClipPlan tutorial = songsynth::tutorialClip();
    EXPECT_EQ(tutorial.tune.accents.size(), 6u);   // the tutorial chart's six entries
    EXPECT_TRUE(fs::exists(fs::path(CLEAVE_TEST_ASSETS) / tutorial.music)) << tutorial.music;
    for (const char* effect : {"sfx/cut.wav", "sfx/miss.wav", "sfx/button.wav", "sfx/lock.wav", "sfx/unlock.wav",
                               "sfx/count3.wav", "sfx/count2.wav", "sfx/count1.wav", "sfx/clear.wav", "sfx/fail.wav",
                               "music/menu_loop.wav"})
        EXPECT_TRUE(fs::exists(fs::path(CLEAVE_TEST_ASSETS) / effect)) << effect;
}

}  // namespace

namespace {

// The clip times at which the accent pluck starts, found in the sound alone. The pluck plays a chord
// tone of its bar two octaves over the key, so each bar's three pluck notes are listened to: Goertzel
// filters over 20 ms windows, 5 ms apart. An onset is a rise of 9 dB or more on one of them within
// 25 ms, to within 16 dB of the clip's loudest (the pluck stands over the band in every section), that
// 40 ms later is still a tone, 15 dB over the notes a semitone either side (measured over 40 ms): the
// kick's sweep and the hats' and the snare's noise rise in every band at once but are no tone, and the
// lead an octave below has no even harmonics. Onsets closer than 60 ms are one (a chord).
std::vector<double> pluckOnsets(const std::vector<float>& stereo, int rate, const songsynth::SongSpec& tune) {
    const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10}, kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    auto degreeNote = [&](int degree) {
        const int* scale = tune.minor ? kMinor : kMajor;
        const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
        return tune.keyRoot + 12 * octave + scale[((degree % 7) + 7) % 7];
    };
    const std::size_t frames = stereo.size() / 2;
    const std::size_t window = static_cast<std::size_t>(rate / 50), hop = static_cast<std::size_t>(rate / 200);
    std::vector<double> hann(window), mono(frames);
    for (std::size_t i = 0; i < window; ++i)
        hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(window));
    for (std::size_t i = 0; i < frames; ++i) mono[i] = 0.5 * (stereo[2 * i] + stereo[2 * i + 1]);
    // Over `span` windows: a tone's neighbour a semitone away lies outside the main lobe of two.
    auto goertzelDb = [&](std::size_t start, double hz, std::size_t span = 1) {
        const double w = 2 * std::cos(2 * M_PI * hz / rate);
        double s1 = 0, s2 = 0;
        const std::size_t length = window * span;
        for (std::size_t i = 0; i < length && start + i < frames; ++i) {
            const double taper = span == 1 ? hann[i] : 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(length));
            const double s0 = mono[start + i] * taper + w * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return 10 * std::log10(s1 * s1 + s2 * s2 - w * s1 * s2 + 1e-12);
    };
    // Every note the pluck can play, each bar's three of them listened to.
    const double bar = 4 * 60.0 / tune.bpm;
    std::vector<int> notes;
    for (int chord : tune.progression)
        for (int k = 0; k < 3; ++k) notes.push_back(degreeNote(chord + 2 * k) + 24);
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    auto hzOf = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
    std::vector<std::vector<double>> level;   // dB per hop and note
    for (std::size_t start = 0; start + window <= frames; start += hop) {
        std::vector<double> l;
        l.reserve(notes.size());
        for (int note : notes) l.push_back(goertzelDb(start, hzOf(note)));
        level.push_back(std::move(l));
    }
    auto toneAt = [&](std::size_t h, std::size_t k) {   // how far the note stands over its neighbours
        const double semitone = std::pow(2.0, 1.0 / 12), hz = hzOf(notes[k]);
        return goertzelDb(h * hop, hz, 2) - std::max(goertzelDb(h * hop, hz / semitone, 2), goertzelDb(h * hop, hz * semitone, 2));
    };
    double loudest = -300;
    for (const auto& l : level)
        for (double d : l) loudest = std::max(loudest, d);
    std::vector<double> onsets;
    const std::size_t back = 5, later = 8;   // 25 ms, 40 ms
    for (std::size_t h = back; h + later < level.size(); ++h) {
        const std::size_t centre = h * hop + window / 2;   // the window's middle sample
        const double t = static_cast<double>(centre) / rate;
        if (!onsets.empty() && t - onsets.back() < 0.06) continue;
        // An accent near a bar line may sound the chord of the bar on either side of it.
        std::array<int, 6> candidates{};
        for (int side = 0; side < 2; ++side) {
            const double at = t + (side ? 0.03 : -0.03);
            const long barIndex = static_cast<long>(std::floor((at - tune.gridOffsetSeconds) / bar));
            const long n = static_cast<long>(tune.progression.size());
            const int chord = tune.progression[static_cast<std::size_t>(((barIndex % n) + n) % n)];
            for (int d = 0; d < 3; ++d) candidates[static_cast<std::size_t>(side) * 3 + static_cast<std::size_t>(d)] = degreeNote(chord + 2 * d) + 24;
        }
        bool onset = false;
        for (int note : candidates) {
            const std::size_t k =
                static_cast<std::size_t>(std::lower_bound(notes.begin(), notes.end(), note) - notes.begin());
            double before = level[h][k];
            for (std::size_t b = 1; b <= back; ++b) before = std::min(before, level[h - b][k]);
            if (level[h][k] > loudest - 16 && level[h][k] - before >= 9 && toneAt(h + later, k) >= 15) {
                onset = true;
                break;
            }
        }
        if (onset) onsets.push_back(t);
    }
    return onsets;
}

// How many of `times` lie within `tolerance` of some time in `sorted`.
std::size_t matched(const std::vector<double>& times, const std::vector<double>& sorted, double tolerance) {
    std::size_t n = 0;
    for (double t : times) {
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), t - tolerance);
        if (it != sorted.end() && *it <= t + tolerance) ++n;
    }
    return n;
}

}  // namespace

// Measured in the built clips: the plucks heard are the cubes of the clip's own chart (its arrivals as
// the runner fires them, less the music's start delay and the accents' lead), and the other way round.
TEST(SongClips, TheAccentsHeardInEachBuiltClipAreItsOwnChartsCubes) {
    const songsynth::ClipPlans plans = songsynth::planClips(songScenes(), kSourceAssets);
    for (const ClipPlan& clip : plans.clips) {
        SCOPED_TRACE(clip.music);
        ASSERT_EQ(clip.scenes.size(), 1u);
        const SongScene* song = nullptr;
        for (const SongScene& s : songScenes())
            if (s.scene == clip.scenes[0]) song = &s;
        ASSERT_NE(song, nullptr);
        std::vector<double> cubes;
        for (const songsynth::Arrival& a : songsynth::sceneArrivals(*song, kSourceAssets).arrivals)
            cubes.push_back(a.sceneSeconds - song->musicDelay - kAccentLeadSeconds);
        std::sort(cubes.begin(), cubes.end());
        ASSERT_FALSE(cubes.empty());

        std::ifstream in(fs::path(CLEAVE_TEST_ASSETS) / clip.music, std::ios::binary);
        ASSERT_TRUE(in) << "not built: run the cleave_music target";
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const DecodedAudio audio = decodeWav(bytes);
        ASSERT_TRUE(audio.ok()) << audio.error;
        ASSERT_EQ(audio.channels, 2);
        const std::vector<double> heard = pluckOnsets(audio.samples, audio.sampleRate, clip.tune);
        ASSERT_FALSE(heard.empty());
        const double tolerance = 0.025;
        const double heardOnCubes = static_cast<double>(matched(heard, cubes, tolerance)) / static_cast<double>(heard.size());
        const double cubesHeard = static_cast<double>(matched(cubes, heard, tolerance)) / static_cast<double>(cubes.size());
        std::printf("%s: %zu accents heard, %zu cube arrivals; %.1f %% of the accents on a cube, %.1f %% of the cubes heard\n",
                    clip.music.c_str(), heard.size(), cubes.size(), 100 * heardOnCubes, 100 * cubesHeard);
        EXPECT_GE(heardOnCubes, 0.95);
        EXPECT_GE(cubesHeard, 0.95);
    }
}
