// The whole game through its own scenes and the real command line: a player's clicks from the title
// through a song and its result to the next song and back to the stage select.
#include "scenes/game.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/app/runner.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/replay.h"
#include "platform/store/prefs_store.h"
#include "songs/song_table.h"
#include "support/headless.h"

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"cleave"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{});
}

}  // namespace

TEST(GameFlow, TitleToASongItsResultTheNextSongAndBackToTheStageSelect) {
    const fs::path dir = fs::path(::testing::TempDir()) / "cleave_game_flow";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const float song = AudioClip::load(std::string(songScene("NewAge1")->music), CLEAVE_TEST_ASSETS)->length();
    ASSERT_GT(song, 60.0f);
    const double resultAt = 3.5 + 0.02 + song;   // the song scene starts with the release of the click at 3.5 s
    const fs::path script = dir / "flow.txt";
    {
        std::ofstream f(script);
        f << "# title -> stages -> stage 1 -> easy -> play\n"
          << "1.0 click StartButton\n2.0 click Stage1\n3.0 click EasyButton\n3.5 click StartButton\n"
          << "# the interstitial closes by itself after 5 s, then next, then leave the next song by its pause panel\n"
          << resultAt + 7 << " click NextButton\n"
          << resultAt + 10 << " click PauseButton\n"
          << resultAt + 11 << " click ExitButton\n";
    }
    Capture cap;
    ASSERT_EQ(run({"--headless", "--autoplay", "--script", script.string(), "--data-dir", dir.string(), "--seconds",
                   std::to_string(resultAt + 13)}),
              0);
    std::vector<std::string> scenes;
    for (const auto& l : cap.events("scene")) scenes.push_back(traceValue(l, "name"));
    const std::vector<std::string> expected = {"Title", "MusicSelect", "LevelSelect", "NewAge1",
                                               "Result", "Concord1", "MusicSelect"};
    EXPECT_EQ(scenes, expected);
    ASSERT_EQ(cap.events("result").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("result")[0], "miss"), "0");
    EXPECT_EQ(traceValue(cap.events("result")[0], "clear"), "2");
    for (const auto& l : cap.log()) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;   // every click landed
    // Leaving the paused song unfroze the game.
    ASSERT_FALSE(cap.events("timescale").empty());
    EXPECT_EQ(traceValue(cap.events("timescale").back(), "value"), "1");
}

TEST(GameFlow, ALockedStageStaysClosedUntilTheRewardedAdvertIsWatched) {
    struct LockCase {
        const char* ads;
        bool opens;
    };
    const LockCase cases[] = {{"finish", true}, {"skip", false}, {"never", false}};
    for (const LockCase& c : cases) {
        const fs::path dir = fs::path(::testing::TempDir()) / (std::string("cleave_locks_") + c.ads);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path script = dir / "locks.txt";
        {
            // From the title (which starts the advert service): stage 4 while locked, then its reward
            // button, then stage 4 again once any advert is over.
            std::ofstream f(script);
            f << "1.0 click StartButton\n2.0 click Stage4\n3.0 click RewardButton\n12.0 click Stage4\n";
        }
        Capture cap;
        ASSERT_EQ(run({"--headless", "--script", script.string(), "--data-dir", dir.string(),
                       "--ads", c.ads, "--seconds", "13"}),
                  0)
            << c.ads;
        std::vector<std::string> scenes;
        for (const auto& l : cap.events("scene")) scenes.push_back(traceValue(l, "name"));
        const std::vector<std::string> opened = {"Title", "MusicSelect", "LevelSelect"};
        const std::vector<std::string> closed = {"Title", "MusicSelect"};
        EXPECT_EQ(scenes, c.opens ? opened : closed) << c.ads;
        bool rewardEvent = false;
        for (const auto& l : cap.events("event"))
            if (traceValue(l, "name") == "RewardAds") rewardEvent = true;
        EXPECT_TRUE(rewardEvent) << c.ads;
    }
}

TEST(GameFlow, AFaultInTheAdvertSettingsIsLoggedOnceThoughTheNetworkAndTheServiceBothUseIt) {
    char pattern[] = "/tmp/cleave-settings-once-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "assets" / "settings");
    fs::copy_file(fs::path(CLEAVE_TEST_ASSETS) / "settings" / "orvo_app_setting_data.json",
                  dir / "assets" / "settings" / "orvo_app_setting_data.json");
    std::ofstream(dir / "assets" / "settings" / "orvo_placement_id_data.json") << "{\"bannerPlacementID\": 7}";
    Capture cap;
    EXPECT_EQ(run({"--headless", "--assets", (dir / "assets").string(), "--data-dir", (dir / "data").string(),
                   "--seconds", "1"}),
              0);
    int settingsLines = 0;
    for (const auto& l : cap.log())
        if (l.rfind("settings: settings/orvo_placement_id_data.json", 0) == 0) ++settingsLines;
    EXPECT_EQ(settingsLines, 1);
    fs::remove_all(dir);
}

namespace {

// The cubes of a chart file: the rows' cells.
int cubesOf(const fs::path& chart) {
    std::ifstream in(chart);
    int cubes = 0;
    for (std::string line; std::getline(in, line);) {
        int zeros = 0, field = 0;
        std::size_t at = 0;
        for (std::size_t next; field < 10; at = next + 1, ++field) {
            next = line.find(',', at);
            if (field >= 2 && std::stof(line.substr(at, next - at)) == 0) ++zeros;
            if (next == std::string::npos) break;
        }
        cubes += 4 - zeros / 2;
    }
    return cubes;
}

// A song played on autoplay from the start of its scene to its result (a Capture alive around it
// keeps the trace and the log).
int playToResult(const fs::path& dataDir, const std::string& scene) {
    return run({"--headless", "--autoplay", "--scene", scene, "--until-scene", "Result", "--seconds", "60",
                "--data-dir", dataDir.string()});
}

fs::path freshDataDir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(FolderSongs, TheSampleSongPlaysToAPerfectResultWithItsRecordsUnderItsOwnKeys) {
    const fs::path dir = freshDataDir("cleave_folder_sample");
    const fs::path sample = fs::path(CLEAVE_TEST_ASSETS) / "songs" / "glasswork";
    for (const char* difficulty : {"Easy", "Normal"}) {
        const std::string scene = std::string("Song:glasswork:") + difficulty;
        Capture cap;
        ASSERT_EQ(playToResult(dir, scene), 0) << scene;
        ASSERT_FALSE(cap.events("scene").empty());
        EXPECT_EQ(traceValue(cap.events("scene")[0], "name"), scene);
        const std::string chart = std::string(difficulty == std::string("Easy") ? "easy" : "normal") + ".csv";
        EXPECT_EQ(traceValue(cap.events("runner")[0], "file"), "songs/glasswork/" + chart);
        EXPECT_TRUE(cap.events("miss").empty()) << scene;
        const int cubes = cubesOf(sample / chart);
        EXPECT_EQ(static_cast<int>(cap.events("hit").size()), cubes) << scene;
        ASSERT_EQ(cap.events("result").size(), 1u) << scene;
        const std::string result = cap.events("result")[0];
        EXPECT_EQ(traceValue(result, "stage"), scene) << result;
        EXPECT_EQ(traceValue(result, "miss"), "0");
        EXPECT_EQ(traceValue(result, "combo"), std::to_string(cubes));
        EXPECT_EQ(traceValue(result, "clear"), "2") << "a full gauge";
        EXPECT_EQ(traceValue(result, "badge"), "2");
        EXPECT_EQ(traceValue(result, "saved"), "1");

        const auto prefs = PrefsStore::open(dir / "prefs.sqlite3");
        EXPECT_EQ(prefs->getFloat(scene + ":HS", -1), std::stof(traceValue(result, "score"))) << scene;
        EXPECT_EQ(prefs->getInt(scene + ":MC", -1), cubes) << scene;
        EXPECT_EQ(prefs->getInt(scene + ":CB", -1), 2) << scene;
        EXPECT_EQ(prefs->getFloat("S1EHS", -1), -1) << "no stage key is touched";
    }
}

TEST(FolderSongs, BadFoldersInTheDataDirectoryAreNamedInTheLogAndTheOthersStillPlay) {
    const fs::path dir = freshDataDir("cleave_folder_bad");
    const fs::path songs = dir / "songs";
    fs::create_directories(songs);
    fs::copy(fs::path(CLEAVE_TEST_ASSETS) / "songs" / "glasswork", songs / "mine", fs::copy_options::recursive);
    fs::copy(songs / "mine", songs / "badjson", fs::copy_options::recursive);
    std::ofstream(songs / "badjson" / "song.json") << "{ \"title\": ";
    fs::copy(songs / "mine", songs / "badchart", fs::copy_options::recursive);
    std::ofstream(songs / "badchart" / "easy.csv") << "4,1,zero,15,0,0,0,0,0,0\n";
    fs::copy(songs / "mine", songs / "noaudio", fs::copy_options::recursive);
    std::ofstream(songs / "noaudio" / "music.wav") << "not audio";
    fs::copy(songs / "mine", songs / "bad name", fs::copy_options::recursive);
    fs::create_directories(songs / "empty");

    Capture cap;
    ASSERT_EQ(playToResult(dir, "Song:mine:Normal"), 0);
    ASSERT_EQ(cap.events("result").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("result")[0], "miss"), "0");
    EXPECT_EQ(traceValue(cap.events("result")[0], "clear"), "2");

    const struct {
        const char* folder;
        const char* fault;
    } expected[] = {{"bad name", "the folder name may hold only letters"},
                    {"badchart", "easy.csv line 1: field 3 \"zero\" is not a number"},
                    {"badjson", "song.json is not valid JSON"},
                    {"empty", "song.json: no such file"},
                    {"noaudio", "music.wav: neither a WAV nor an Ogg Vorbis file"}};
    for (const auto& e : expected) {
        int lines = 0;
        const std::string head = "song folder " + (songs / e.folder).string() + ": ";
        for (const std::string& l : cap.log())
            if (l.rfind(head, 0) == 0) {
                ++lines;
                EXPECT_NE(l.find(e.fault), std::string::npos) << l;
                EXPECT_NE(l.find("; the song cannot be played"), std::string::npos) << l;
            }
        EXPECT_EQ(lines, 1) << e.folder;
    }
    // A bad folder has no scene.
    EXPECT_NE(run({"--headless", "--scene", "Song:badjson:Easy", "--seconds", "1", "--data-dir", dir.string()}), 0);
}

namespace {

// What a replay must reproduce: every gameplay line of the trace (the analytics' own results, answered
// from another thread, aside).
std::vector<std::string> gameplay(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find(" ev=event ") == std::string::npos) out.push_back(l);
    return out;
}

}   // namespace

// Every song run is kept in replays/, and --replay plays it back headless to the very same lines: each
// pointer event, cut, hit and miss in its frame and the same result, here for a folder song and a stage
// played from their scene on autoplay, and a stage reached through the menus by a player's clicks.
TEST(GameFlow, ASongRunsReplayReproducesItsCutsHitsMissesAndResult) {
    // A player who swipes across the top, middle and bottom rows in turn, four times a second: some
    // cubes cut, most missed.
    std::ostringstream swipes;
    for (int i = 0; i < 120; ++i) {
        const double t = 2.0 + 0.25 * i;
        const int y = 700 + 260 * (i % 3);
        swipes << t << " press 100 " << y << "\n"
               << t + 0.05 << " move 980 " << y << "\n"
               << t + 0.1 << " release 980 " << y << "\n";
    }
    const struct {
        std::string name;
        std::vector<std::string> args;
        std::string script;
        std::string song;
    } runs[] = {
        {"folder", {"--autoplay", "--scene", "Song:glasswork:Easy"}, "", "Song:glasswork:Easy"},
        {"stage", {"--autoplay", "--scene", "Concord2"}, "", "Concord2"},
        {"menus",
         {"--autoplay"},
         "1.0 click StartButton\n2.0 click Stage1\n3.0 click EasyButton\n3.5 click StartButton\n",
         "NewAge1"},
        {"swipes", {"--scene", "Song:glasswork:Easy"}, swipes.str(), "Song:glasswork:Easy"},
    };
    for (const auto& r : runs) {
        const fs::path dir = fs::path(::testing::TempDir()) / ("cleave_game_replay_" + r.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "played");
        std::vector<std::string> args = r.args;
        if (!r.script.empty()) {
            std::ofstream(dir / "script.txt") << r.script;
            args.insert(args.end(), {"--script", (dir / "script.txt").string()});
        }
        args.insert(args.end(),
                    {"--headless", "--trace", "--until-scene", "Result", "--seconds", "200", "--data-dir",
                     (dir / "played").string()});
        std::vector<std::string> played;
        {
            Capture cap;
            ASSERT_EQ(run(args), 0) << r.name;
            played = cap.trace();
            ASSERT_EQ(cap.events("result").size(), 1u) << r.name;
            ASSERT_FALSE(cap.events("hit").empty()) << r.name;
            if (r.name == "swipes") {
                ASSERT_FALSE(cap.events("miss").empty());
            }
        }
        const fs::path last = dir / "played" / "replays" / "last.replay";
        const fs::path ofSong = GameRun::songReplayFile(dir / "played", r.song);
        ASSERT_TRUE(fs::exists(last)) << r.name;
        ASSERT_TRUE(fs::exists(ofSong)) << ofSong;
        EXPECT_LT(fs::file_size(last), 64u * 1024) << r.name << ": a replay is a few KB";
        std::ifstream lastText(last), songText(ofSong);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lastText), {}),
                  std::string(std::istreambuf_iterator<char>(songText), {}));

        // Played back on a store like the one the run started from (an empty one).
        fs::create_directories(dir / "watched");
        Capture again;
        ASSERT_EQ(run({"--headless", "--trace", "--replay", last.string(), "--data-dir", (dir / "watched").string()}), 0)
            << r.name;
        EXPECT_EQ(gameplay(again.trace()), gameplay(played)) << r.name;
        EXPECT_FALSE(fs::exists(dir / "watched" / "replays")) << "watching a replay records none";
        for (const auto& l : again.log()) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;
    }
}

TEST(GameFlow, AReplayOfAnotherVersionOrABrokenOneIsRefusedAndNothingRuns) {
    const fs::path dir = fs::path(::testing::TempDir()) / "cleave_game_replay_refused";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string tail = "rate 60\nscene Title\nt 10 1\nend 10 0\n";
    std::ofstream(dir / "other.replay") << "cleave-replay 1\nversion 99.9\n" << tail;
    std::ofstream(dir / "cut.replay") << "cleave-replay 1\nversion " << gameVersion() << "\nrate 60\nscene Title\nt 10";
    std::ofstream(dir / "nowhere.replay")
        << "cleave-replay 1\nversion " << gameVersion() << "\nrate 60\nscene Nowhere\nt 10 1\nend 10 0\n";
    std::ofstream(dir / "fine.replay") << "cleave-replay 1\nversion " << gameVersion() << "\n" << tail;
    const std::string head = "cleave-replay 1\nversion " + std::string(gameVersion()) + "\n";
    std::ofstream(dir / "otherchart.replay") << head << "song Song:glasswork:Easy\nchart 0123456789abcdef\n" << tail;
    std::ofstream(dir / "nosong.replay") << head << "song Song:gone:Easy\nchart 0123456789abcdef\n" << tail;
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--replay", (dir / "other.replay").string()}, "was recorded by cleave 99.9"},
        {{"--replay", (dir / "cut.replay").string()}, "line 5: write \"t FRAMES TICKS\""},
        {{"--replay", (dir / "nowhere.replay").string()}, "replay: there is no scene named \"Nowhere\""},
        {{"--replay", (dir / "otherchart.replay").string()},
         "recorded on another chart of \"Song:glasswork:Easy\" (chart 0123456789abcdef; this one is "},
        {{"--replay", (dir / "nosong.replay").string()}, "plays the song \"Song:gone:Easy\", which this game does not"},
        {{"--replay", (dir / "fine.replay").string(), "--autoplay"}, "leave out --script, --autoplay and --scene"},
        {{"--replay", (dir / "fine.replay").string(), "--scene", "Title"}, "leave out --script"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--headless", "--trace", "--data-dir", (dir / "data").string()});
        testing::internal::CaptureStderr();
        Capture cap;
        EXPECT_EQ(run(args), 2) << c.message;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_TRUE(cap.events("scene").empty()) << c.message;
    }
    // The good one plays its ten frames on the title and ends.
    Capture cap;
    ASSERT_EQ(run({"--headless", "--trace", "--replay", (dir / "fine.replay").string(), "--data-dir",
                   (dir / "data").string()}),
              0);
    ASSERT_FALSE(cap.trace().empty());
    EXPECT_EQ(cap.trace().back(), "trace t=0.167 frame=10 step=8 scene=Title ev=end");
}
