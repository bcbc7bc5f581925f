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

#include <stdlib.h>

#include "judgement/player_offset.h"
#include "menus/button_controller.h"
#include "menus/menu_music.h"
#include "menus/settings.h"
#include "menus/song_preview.h"
#include "platform/app/runner.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_output.h"
#include "platform/core/transform.h"
#include "platform/input/replay.h"
#include "platform/log/trace.h"
#include "platform/render/camera.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "scenes/game.h"
#include "scenes/menu_scenes.h"
#include "scenes/play_field.h"
#include "scenes/song_scenes.h"
#include "songs/song_table.h"
#include "support/game_command.h"
#include "support/headless.h"
#include "support/scratch_dir.h"
#include "support/song_run.h"

namespace fs = std::filesystem;

namespace {

// Runs the game's command line inside the test process, which is why a Capture in the test can see
// its trace and log. The value returned is checked as an exit status: 0 for a run that went
// through, 2 for a replay that was refused.
int run(const std::vector<std::string>& args) { return test_support::runCleave(args); }

}  // namespace

// The clicks are fixed times in a script, so the test depends on knowing when the result screen
// opens. Everything after the menus is therefore timed from the length of the song's own clip.
TEST(GameFlow, TitleToASongItsResultTheNextSongAndBackToTheStageSelect) {
    const fs::path dir = test_support::scratchDir("game_flow");
    // The length is read from the audio asset itself, so the script times follow when the song
    // file changes.
    const float song = AudioClip::load(std::string(songScene("NewAge1")->music), CLEAVE_TEST_ASSETS)->length();
    ASSERT_GT(song, 60.0f);
    // Example: a song of 100 s gives 103.52, so NEXT is clicked at 110.52, PAUSE at 113.52 and
    // EXIT at 114.52, and the run ends at 116.52.
    const double resultAt = 3.5 + 0.02 + song;   // the song scene starts with the release of the click at 3.5 s
    const fs::path script = dir / "flow.txt";
    {
        // The stream lives in its own block so that it is flushed and closed before the run reads
        // the script.
        std::ofstream f(script);
        f << "# title -> stages -> stage 1 -> easy -> play\n"
          << "1.0 click StartButton\n2.0 click Stage1\n3.0 click EasyButton\n3.5 click StartButton\n"
          << "# the interstitial closes by itself after 5 s, then next, then leave the next song by its pause panel\n"
          << resultAt + 7 << " click NextButton\n"
          << resultAt + 10 << " click PauseButton\n"
          << resultAt + 11 << " click ExitButton\n";
    }
    // The Capture has to exist before the run starts and outlive it, since the checks below read
    // what it collected.
    Capture cap;
    // The run lasts 2 s beyond the last click at resultAt + 11, long enough for the stage select
    // to open and be traced.
    ASSERT_EQ(run({"--headless", "--autoplay", "--script", script.string(), "--data-dir", dir.string(), "--seconds",
                   std::to_string(resultAt + 13)}),
              0);
    std::vector<std::string> scenes;
    for (const auto& l : cap.events("scene")) scenes.push_back(traceValue(l, "name"));
    // The four menu clicks lead to NewAge1, the result follows by itself, NextButton opens
    // Concord1, and ExitButton on its pause panel returns to MusicSelect.
    const std::vector<std::string> expected = {"Title", "MusicSelect", "LevelSelect", "NewAge1",
                                               "Result", "Concord1", "MusicSelect"};
    EXPECT_EQ(scenes, expected);
    // Two songs are started but only the first is finished: leaving Concord1 from its pause must
    // not write a second result.
    ASSERT_EQ(cap.events("result").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("result")[0], "miss"), "0");
    EXPECT_EQ(traceValue(cap.events("result")[0], "clear"), "2");
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. A
    // log line beginning with "script:" is taken as an action that found nothing to act on.
    for (const auto& l : cap.log()) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;   // every click landed
    // Leaving the paused song unfroze the game.
    ASSERT_FALSE(cap.events("timescale").empty());
    // The pause sets the time scale to 0, so the last traced value shows the state in which the
    // song was left.
    EXPECT_EQ(traceValue(cap.events("timescale").back(), "value"), "1");
}

// The same script runs under three advert behaviours, and only the advert that is finished may
// open the stage. The clicks are identical, so any difference in the scenes comes from --ads.
TEST(GameFlow, ALockedStageStaysClosedUntilTheRewardedAdvertIsWatched) {
    struct LockCase {
        const char* ads;
        bool opens;
    };
    const LockCase cases[] = {{"finish", true}, {"skip", false}, {"never", false}};
    for (const LockCase& c : cases) {
        // Each case gets a data directory of its own, so nothing stored by the case that unlocks
        // the stage can reach the two that must stay closed.
        const fs::path dir = test_support::scratchDir(std::string("locks_") + c.ads);
        const fs::path script = dir / "locks.txt";
        {
            // From the title (which starts the advert service): stage 4 while locked, then its reward
            // button, then stage 4 again once any advert is over.
            std::ofstream f(script);
            // The nine seconds between the reward click and the second click on the stage leave
            // time for an advert to play out. The first click on Stage4 must change no scene in
            // any of the cases.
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
        // The click at 12.0 is the one that may add LevelSelect. Had the click at 2.0 opened the
        // stage, the "skip" and "never" cases would list LevelSelect as well and fail here.
        EXPECT_EQ(scenes, c.opens ? opened : closed) << c.ads;
        bool rewardEvent = false;
        for (const auto& l : cap.events("event"))
            if (traceValue(l, "name") == "RewardAds") rewardEvent = true;
        // The event is expected in all three cases, even with "never", so it shows that the reward
        // button was pressed and says nothing about an advert having been watched.
        EXPECT_TRUE(rewardEvent) << c.ads;
    }
}

TEST(GameFlow, AFaultInTheAdvertSettingsIsLoggedOnceThoughTheNetworkAndTheServiceBothUseIt) {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal. Afterwards it holds the path of the new directory.
    char pattern[] = "/tmp/cleave-settings-once-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "assets" / "settings");
    // The assets directory is built by hand with just two settings files, one copied unchanged and
    // one faulty, so a complaint about the second can come only from the text written below.
    fs::copy_file(fs::path(CLEAVE_TEST_ASSETS) / "settings" / "orvo_app_setting_data.json",
                  dir / "assets" / "settings" / "orvo_app_setting_data.json");
    // The fault is a number where an identifier is expected. The unnamed stream is destroyed at
    // the end of the statement, so the file is complete before the run.
    std::ofstream(dir / "assets" / "settings" / "orvo_placement_id_data.json") << "{\"bannerPlacementID\": 7}";
    Capture cap;
    EXPECT_EQ(run({"--headless", "--assets", (dir / "assets").string(), "--data-dir", (dir / "data").string(),
                   "--seconds", "1"}),
              0);
    // Only lines that begin with this file's name are counted, so other messages of the run do not
    // matter. Two lines would mean that each reader of the file reported the fault for itself.
    int settingsLines = 0;
    for (const auto& l : cap.log())
        if (l.rfind("settings: settings/orvo_placement_id_data.json", 0) == 0) ++settingsLines;
    EXPECT_EQ(settingsLines, 1);
    // The checks after the run are EXPECTs, so the directory is removed even when one of them
    // fails.
    fs::remove_all(dir);
}

TEST(GameFlow, NextAfterAFailedStageThreeMeetsTheLockOfStageFourAndLeadsToTheStageSelect) {
    const fs::path dir = test_support::scratchDir("cleave_next_locked");
    // The directory is emptied first because a store left by an earlier run could hold records or
    // an unlocked stage, and the test needs stage 4 locked.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const float song = AudioClip::load(std::string(songScene("Shutter2")->music), CLEAVE_TEST_ASSETS)->length();
    // With --scene the song starts at time 0, so there are no menu clicks to add as in the first
    // test. The extra 0.1 s allows for the start of the song and the change of scene.
    const double resultAt = song + 0.1;
    const fs::path script = dir / "next.txt";
    {
        // No swipe: the run fails and stage 4 stays locked.
        std::ofstream f(script);
        // The click comes 1 s after the result, where the first test waits 7 s for its
        // interstitial, because this run uses --ads never.
        f << resultAt + 1 << " click NextButton\n";
    }
    Capture cap;
    ASSERT_EQ(run({"--headless", "--scene", "Shutter2", "--script", script.string(), "--data-dir", dir.string(),
                   "--ads", "never", "--seconds", std::to_string(resultAt + 2)}),
              0);
    std::vector<std::string> scenes;
    for (const auto& l : cap.events("scene")) scenes.push_back(traceValue(l, "name"));
    EXPECT_EQ(scenes, std::vector<std::string>({"Shutter2", "Result", "MusicSelect"})) << "never into locked stage 4";
    ASSERT_EQ(cap.events("result").size(), 1u);
    // A clear of 0 is a failed run, against the 2 that the autoplay runs reach. It confirms that
    // stage 4 stayed locked because of the failure and that the click met the lock.
    EXPECT_EQ(traceValue(cap.events("result")[0], "clear"), "0");
    for (const auto& l : cap.log()) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;
}

namespace {

// The cubes of a chart file: the rows' cells.
int cubesOf(const fs::path& chart) {
    std::ifstream in(chart);
    int cubes = 0;
    for (std::string line; std::getline(in, line);) {
        int zeros = 0, field = 0;
        std::size_t at = 0;
        // The step moves past the comma just found. The break below must come before it on the
        // last field, because npos + 1 wraps to 0 and the line would be read again from its start.
        for (std::size_t next; field < 10; at = next + 1, ++field) {
            next = line.find(',', at);
            // On the last field next is npos, and substr cuts the oversized count at the end of
            // the line. std::stof throws on text that is not a number, so the chart must be a
            // valid one.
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
    // The run stops at the result scene, and the 60 s are only an upper bound. They have to be
    // longer than the song, so a longer one needs a larger value here.
    return run({"--headless", "--autoplay", "--scene", scene, "--until-scene", "Result", "--seconds", "60",
                "--data-dir", dataDir.string()});
}

// Empties the directory before handing it out, so records of an earlier run of the tests cannot
// pass for those of this one or keep a new record from being saved.
fs::path freshDataDir(const std::string& name) {
    fs::path dir = test_support::scratchDir(name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// What one scripted run left in the trace, each list in the order of its events. Comparing whole
// lists also catches an event too many, not only a missing one.
struct KeyRun {
    std::vector<std::string> scenes, countdown, timescale, keys;
};

// Runs one key script on an empty store with no adverts, so every stage lock is in its first
// state. The name only has to differ between calls, as it picks the directory. The caller's args
// give the start scene and the duration.
KeyRun runKeys(const std::string& name, const std::string& scriptText, const std::vector<std::string>& args) {
    const fs::path dir = test_support::scratchDir("cleave_keys_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "keys.txt";
    std::ofstream(script) << scriptText;
    Capture cap;
    std::vector<std::string> all = {"--headless", "--script", script.string(), "--data-dir",
                                    dir.string(), "--ads",    "never"};
    all.insert(all.end(), args.begin(), args.end());
    // An EXPECT and not an ASSERT, because googletest's fatal assertions can be used only in
    // functions that return void. A failed run still returns what it traced.
    EXPECT_EQ(run(all), 0) << name;
    KeyRun out;
    for (const auto& l : cap.events("scene")) out.scenes.push_back(traceValue(l, "name"));
    for (const auto& l : cap.events("countdown")) out.countdown.push_back(traceValue(l, "text"));
    for (const auto& l : cap.events("timescale")) out.timescale.push_back(traceValue(l, "value"));
    for (const auto& l : cap.events("key")) out.keys.push_back(traceValue(l, "name"));
    return out;
}

using Names = std::vector<std::string>;

}   // namespace

// Keys leave no result of their own in a menu, so each press is judged by the scene that follows
// it. A key that must do nothing is shown by the scene list not growing.
TEST(GameKeys, ReturnPressesTheMainButtonAndEscapeBacksOutOfEachMenu) {
    // Title -> stages -> (back) title -> stages -> stage 1 -> Easy -> PLAY by Return -> the song.
    const KeyRun menus = runKeys("menus",
                                 "0.5 key Return\n1.0 key Escape\n1.5 key Space\n2.0 click Stage1\n"
                                 "2.5 key Return\n"   // nothing chosen: PLAY is hidden, Return does nothing
                                 "3.0 click EasyButton\n3.5 key Return\n",
                                 {"--seconds", "4"});
    EXPECT_EQ(menus.scenes, Names({"Title", "MusicSelect", "Title", "MusicSelect", "LevelSelect", "NewAge1"}));
    // The Return at 2.5 s is in the list although it opened nothing. The key did reach the game,
    // so the missing scene change is the hidden button's doing and not a lost event.
    EXPECT_EQ(menus.keys, Names({"Return", "Escape", "Space", "Return", "Return"}));

    const KeyRun back =
        runKeys("back", "0.5 key Escape\n1.0 key Escape\n", {"--scene", "LevelSelect", "--seconds", "1.5"});
    // One Escape per level: the first leaves the difficulty select for the stage select, the
    // second leaves that for the title.
    EXPECT_EQ(back.scenes, Names({"LevelSelect", "MusicSelect", "Title"}));

    // HARD hides PLAY: Return then starts nothing.
    const KeyRun hard = runKeys("hard", "0.5 click Stage1\n1.0 click HardButton\n1.5 key Return\n",
                                {"--scene", "MusicSelect", "--seconds", "2"});
    // The list ends at LevelSelect, so neither the choice of HARD nor the Return after it started
    // a song.
    EXPECT_EQ(hard.scenes, Names({"MusicSelect", "LevelSelect"}));
}

// The script puts a key into every state a song can be in: playing, paused and counting down. The
// times leave the countdown begun at 3.0 s room to end before the next pause at 8.0 s.
TEST(GameKeys, EscapePausesAndResumesButNotDuringTheCountdownAndRRestartsFromThePause) {
    const KeyRun song = runKeys("pause",
                                "2.0 key Escape\n"   // pause
                                "3.0 key Escape\n"   // resume: the countdown 3, 2, 1
                                "3.5 key Escape\n"   // ignored: counting down
                                "4.5 key Return\n"   // ignored too
                                "8.0 key Escape\n"   // pause again
                                "9.0 key R\n",   // restart
                                {"--scene", "Shutter2", "--seconds", "10"});
    // The second Shutter2 is the restart by R at 9.0 s. The scene is loaded anew, so it is traced
    // again under the same name.
    EXPECT_EQ(song.scenes, Names({"Shutter2", "Shutter2"}));
    EXPECT_EQ(song.countdown, Names({"3", "2", "1"})) << "one countdown only";
    // In order, these are the Escape at 2.0, the resume begun at 3.0, the Escape at 8.0 and the
    // restart at 9.0. The final 1 matters because a restart from a frozen game would otherwise
    // begin frozen.
    EXPECT_EQ(song.timescale, Names({"0", "1", "0", "1"})) << "paused, resumed, paused, restarted unfrozen";

    // The pause panel's RESTART button does the same.
    const KeyRun restart = runKeys("restart", "2.0 click PauseButton\n3.0 click RestartButton\n",
                                   {"--scene", "Shutter2", "--seconds", "4"});
    EXPECT_EQ(restart.scenes, Names({"Shutter2", "Shutter2"}));
    ASSERT_FALSE(restart.timescale.empty());
    // The click on the pause button froze the game, so the last value has to be 1 for the
    // restarted song to run.
    EXPECT_EQ(restart.timescale.back(), "1");
}

TEST(GameKeys, OnTheResultScreenRRetriesReturnGoesOnAndEscapeLeaves) {
    // No run here uses --autoplay or swipes, so each song fails, and its result comes at the
    // song's length plus a small margin.
    const float song = AudioClip::load(std::string(songScene("Shutter2")->music), CLEAVE_TEST_ASSETS)->length();
    const double resultAt = song + 0.1;
    // Gives a script or duration time counted from the result. at(1) places the key 1 s into the
    // result screen and at(1.5) ends the run half a second later, before anything else can happen
    // in the next scene.
    auto at = [&](double s) { return std::to_string(resultAt + s); };
    // Failed with stage 4 locked, so NEXT cannot be pressed: Return retries.
    const KeyRun retry = runKeys("result_r", at(1) + " key R\n", {"--scene", "Shutter2", "--seconds", at(1.5)});
    EXPECT_EQ(retry.scenes, Names({"Shutter2", "Result", "Shutter2"}));
    const KeyRun again =
        runKeys("result_return", at(1) + " key Return\n", {"--scene", "Shutter2", "--seconds", at(1.5)});
    // The list equals the one for R: with NEXT not available, Return takes the retry button
    // instead of doing nothing.
    EXPECT_EQ(again.scenes, Names({"Shutter2", "Result", "Shutter2"}));
    const KeyRun leave =
        runKeys("result_escape", at(1) + " key Escape\n", {"--scene", "Shutter2", "--seconds", at(1.5)});
    EXPECT_EQ(leave.scenes, Names({"Shutter2", "Result", "MusicSelect"}));
}

TEST(GameKeys, ASongPausesWhenTheWindowLosesItsFocusButNotDuringTheCountdownOrWhenPaused) {
    const KeyRun song = runKeys("focus",
                                "2.0 focus lost\n"   // pauses
                                "2.5 focus gained\n"   // stays paused: the player resumes
                                "3.0 focus lost\n"   // already paused: no change
                                "4.0 key Escape\n"   // resume: the countdown
                                "5.0 focus lost\n",   // during the countdown: ignored
                                {"--scene", "Shutter2", "--seconds", "8"});
    // Three focus losses give a single 0. The one at 3.0 finds the song already paused, and the
    // one at 5.0 falls into the countdown, where a pause would have shown as a further 0.
    EXPECT_EQ(song.timescale, Names({"0", "1"}));
    // A single countdown shows that regaining the focus at 2.5 did not start one by itself, and
    // that the loss at 5.0 did not make it begin again.
    EXPECT_EQ(song.countdown, Names({"3", "2", "1"}));
}

// The focus itself is never read. Where it stands is shown by which scene Return opens, so each
// path ends on a button that leads to a scene of its own.
TEST(GameKeys, ArrowsMoveAVisibleFocusAndReturnPressesTheFocusedButton) {
    // The first arrow takes START; down to CALIBRATE, left to HOW TO PLAY, Return: the tutorial.
    const KeyRun title = runKeys("arrows", "0.5 key Down\n0.6 key Down\n0.7 key Left\n0.8 key Return\n",
                                 {"--seconds", "1.2"});
    EXPECT_EQ(title.scenes, Names({"Title", "Tutorial"}));
    EXPECT_EQ(title.keys, Names({"Down", "Down", "Left", "Return"}));
    // Right past the last button keeps the focus where it is: Return presses SETTINGS.
    const KeyRun edge = runKeys("arrows_edge", "0.5 key Down\n0.6 key Down\n0.7 key Right\n0.8 key Right\n0.9 key Return\n",
                                {"--seconds", "1.2"});
    EXPECT_EQ(edge.scenes, Names({"Title", "Settings"}));
}

namespace {

// The walk starts at the object itself, so an object counts as under itself. It ends at the root,
// whose parent is null.
bool under(const Object* o, const Object* ancestor) {
    for (const Object* p = o; p; p = p->transform().parent())
        if (p == ancestor) return true;
    return false;
}

// The nearest match wins, starting with the object itself, and null means there is none. It
// compares only the beginning of the name, so "Stage1" would also match "Stage10", which is why
// the caller below stays with single digits.
const Object* ownerNamed(const Object* o, const std::string& prefix) {
    for (const Object* p = o; p; p = p->transform().parent())
        if (p->name().rfind(prefix, 0) == 0) return p;
    return nullptr;
}

// Finds the button that an object is part of, which may be the object itself. Null means it
// belongs to none, and two nulls must not be taken for the same button, so the caller tests for
// null first.
const Object* buttonOwner(const Object* o) {
    for (const Object* p = o; p; p = p->transform().parent())
        if (p->get<Button>()) return p;
    return nullptr;
}

// Covering by design: a stage's lock overlay (with its reward button) over that stage's cover.
bool lockOverItsStage(const Object* a, const Object* b) {
    // Both names are built from the same number, so a lock reaching over a neighbouring stage is
    // still reported: S2Lock over Stage3 matches for no n.
    for (int n = 1; n <= 9; ++n) {
        const std::string lock = "S" + std::to_string(n) + "Lock", stage = "Stage" + std::to_string(n);
        // Both orders are tried because a pair arrives in the order of the scene's objects, which
        // may list the lock or the stage first.
        if ((ownerNamed(a, lock) && ownerNamed(b, stage)) || (ownerNamed(b, lock) && ownerNamed(a, stage))) return true;
    }
    return false;
}

}  // namespace

// The expected numbers come from the chart file through cubesOf, so the test follows changes to
// the sample song. The chain runs from the chart to the hits, then to the result line, then to the
// store.
TEST(FolderSongs, TheSampleSongPlaysToAPerfectResultWithItsRecordsUnderItsOwnKeys) {
    const fs::path dir = freshDataDir("cleave_folder_sample");
    const fs::path sample = fs::path(CLEAVE_TEST_ASSETS) / "songs" / "glasswork";
    // Both difficulties use one data directory on purpose. Their keys begin with the whole scene
    // name, so the records of Easy must not get in the way of those of Normal.
    for (const char* difficulty : {"Easy", "Normal"}) {
        const std::string scene = std::string("Song:glasswork:") + difficulty;
        // A new Capture for each difficulty, so that the counts below belong to one run.
        Capture cap;
        ASSERT_EQ(playToResult(dir, scene), 0) << scene;
        ASSERT_FALSE(cap.events("scene").empty());
        EXPECT_EQ(traceValue(cap.events("scene")[0], "name"), scene);
        // The std::string is needed for the comparison: two const char pointers would be compared
        // by address and not by their text.
        const std::string chart = std::string(difficulty == std::string("Easy") ? "easy" : "normal") + ".csv";
        EXPECT_EQ(traceValue(cap.events("runner")[0], "file"), "songs/glasswork/" + chart);
        EXPECT_TRUE(cap.events("miss").empty()) << scene;
        const int cubes = cubesOf(sample / chart);
        EXPECT_EQ(static_cast<int>(cap.events("hit").size()), cubes) << scene;
        ASSERT_EQ(cap.events("result").size(), 1u) << scene;
        const std::string result = cap.events("result")[0];
        EXPECT_EQ(traceValue(result, "stage"), scene) << result;
        EXPECT_EQ(traceValue(result, "miss"), "0");
        // On a run without a miss the combo is never broken, so its highest value is the number of
        // cubes.
        EXPECT_EQ(traceValue(result, "combo"), std::to_string(cubes));
        EXPECT_EQ(traceValue(result, "clear"), "2") << "a full gauge";
        EXPECT_EQ(traceValue(result, "badge"), "2");
        EXPECT_EQ(traceValue(result, "saved"), "1");

        // The store is opened after the run and read with -1 as the default, a value no record
        // here takes, so a key that was never written cannot look like a stored one.
        const auto prefs = PrefsStore::open(dir / "prefs.sqlite3");
        EXPECT_EQ(prefs->getFloat(scene + ":HS", -1), std::stof(traceValue(result, "score"))) << scene;
        EXPECT_EQ(prefs->getInt(scene + ":MC", -1), cubes) << scene;
        EXPECT_EQ(prefs->getInt(scene + ":CB", -1), 2) << scene;
        // Getting the default back shows that the key does not exist: a folder song must not write
        // among the records of the built-in stages.
        EXPECT_EQ(prefs->getFloat("S1EHS", -1), -1) << "no stage key is touched";
    }
}

TEST(FolderSongs, BadFoldersInTheDataDirectoryAreNamedInTheLogAndTheOthersStillPlay) {
    const fs::path dir = freshDataDir("cleave_folder_bad");
    const fs::path songs = dir / "songs";
    fs::create_directories(songs);
    // "mine" is the good copy, and the faulty folders but "empty" are copied from it. Each then
    // gets one fault, so the message logged for it can have one cause only.
    fs::copy(fs::path(CLEAVE_TEST_ASSETS) / "songs" / "glasswork", songs / "mine", fs::copy_options::recursive);
    fs::copy(songs / "mine", songs / "badjson", fs::copy_options::recursive);
    std::ofstream(songs / "badjson" / "song.json") << "{ \"title\": ";
    fs::copy(songs / "mine", songs / "badchart", fs::copy_options::recursive);
    std::ofstream(songs / "badchart" / "easy.csv") << "4,1,zero,15,0,0,0,0,0,0\n";
    fs::copy(songs / "mine", songs / "noaudio", fs::copy_options::recursive);
    std::ofstream(songs / "noaudio" / "music.wav") << "not audio";
    // The content of this folder is good. Only the space in its name is at fault.
    fs::copy(songs / "mine", songs / "bad name", fs::copy_options::recursive);
    fs::create_directories(songs / "empty");

    Capture cap;
    // The good song is played with the five bad folders beside it, so a fault that stopped the
    // reading of the whole directory would already show here.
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
        // The colon and space after the path keep the match to this very folder and not to one
        // whose name merely begins the same way.
        const std::string head = "song folder " + (songs / e.folder).string() + ": ";
        for (const std::string& l : cap.log())
            if (l.rfind(head, 0) == 0) {
                ++lines;
                EXPECT_NE(l.find(e.fault), std::string::npos) << l;
                EXPECT_NE(l.find("; the song cannot be played"), std::string::npos) << l;
            }
        // Exactly one line for each folder: none would mean a song dropped in silence, two that
        // the folder was reported again on a second reading.
        EXPECT_EQ(lines, 1) << e.folder;
    }
    // A bad folder has no scene.
    EXPECT_NE(run({"--headless", "--scene", "Song:badjson:Easy", "--seconds", "1", "--data-dir", dir.string()}), 0);
}

// Five shapes times nine scenes give 45 starts, each with its own engine. The checks are on the
// rectangles after layout, so they hold for whatever a scene contains and need no list of its
// buttons.
TEST(GameLayout, EveryScreenAtEveryShapeKeepsItsButtonsAndTextsApartAndInsideTheSafeArea) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1080, 1920}, {1440, 3200}, {1080, 1350}, {1920, 1080}, {2560, 1440}};
    const char* scenes[] = {"Title",   "MusicSelect", "LevelSelect", "Result",  "Settings",
                            "Tutorial", "Calibration", "NewAge1",     "Concord2"};
    for (const Size& sz : sizes)
        for (const char* name : scenes) {
            // A new engine for each pair, so neither objects nor the screen size of the previous
            // scene are left over. The store below is in memory, so every scene shows its
            // first-run state.
            TestEngine te(60, sz.w, sz.h);
            te.engine.setPrefs(PrefsStore::openInMemory());
            cleaveGame().registerScenes(te.engine);
            // A static member, so it outlives the engine of each round. It is set before the start
            // because the scenes are opened directly here, with no stage clicked beforehand.
            ButtonController::ButtonName = "Stage1";
            te.start(name);
            te.frames(2);
            const std::string where = std::to_string(sz.w) + "x" + std::to_string(sz.h) + " " + name + ": ";
            std::vector<std::pair<const Object*, ScreenRect>> items;
            for (const auto& o : te.engine.scene().objects()) {
                // Leaves out what the player does not see or cannot press as interface: inactive
                // objects, objects about to be removed, and anything that is not on a canvas.
                if (!o->active() || o->removalPending() || !Canvas::of(*o)) continue;
                const Text* t = o->get<Text>();
                // Kept are buttons and texts that say something. An empty text has a rectangle
                // too, but covers nothing, and pictures without a button may lie behind others.
                if (!(t && !t->text().empty()) && !o->get<Button>()) continue;
                if (auto r = RectLayout::rectOf(*o)) items.push_back({o.get(), *r});
            }
            // With fewer than two items there would be no pair to compare and the checks below
            // would pass on an empty screen.
            ASSERT_GT(items.size(), 1u) << where;
            const ScreenRect safe = Screen::safeArea();
            for (std::size_t i = 0; i < items.size(); ++i) {
                const auto& [a, ra] = items[i];
                // The half pixel on each side absorbs rounding in the layout, so an item lying
                // exactly on the edge is not reported.
                EXPECT_TRUE(ra.x >= safe.x - 0.5f && ra.y >= safe.y - 0.5f &&
                            ra.x + ra.width <= safe.x + safe.width + 0.5f &&
                            ra.y + ra.height <= safe.y + safe.height + 0.5f)
                    << where << a->name() << " leaves the safe area";
                // Starting at i + 1 compares each pair once and never an item with itself.
                for (std::size_t j = i + 1; j < items.size(); ++j) {
                    const auto& [b, rb] = items[j];
                    // A label inside its own button, or two parts of one button, cover by design.
                    if (under(a, b) || under(b, a) || (buttonOwner(a) && buttonOwner(a) == buttonOwner(b))) continue;
                    if (lockOverItsStage(a, b)) continue;
                    // The comparisons are strict, so items that only touch do not overlap: one
                    // from 0 to 100 and one starting at 100 fail on 100 < 100.
                    const bool overlap = ra.x < rb.x + rb.width && rb.x < ra.x + ra.width &&
                                         ra.y < rb.y + rb.height && rb.y < ra.y + ra.height;
                    EXPECT_FALSE(overlap) << where << a->name() << " overlaps " << b->name();
                }
            }
        }
}

// The song scene's field at each screen shape: portrait screens keep the design's view; landscape ones
// give the field most of the height above the banner strip, with the pause button just beside its top
// right corner, and a song still plays to a perfect run there.
TEST(GameLayout, TheSongFieldUsesALandscapeScreensHeightWithThePauseButtonAtItsCorner) {
    struct Case {
        int w, h;
        bool landscape;
    };
    const Case cases[] = {{1080, 1920, false},
                          {1440, 3200, false},
                          {1080, 1350, false},
                          {1920, 1080, true},
                          {2560, 1440, true}};
    for (const Case& c : cases) {
        TestEngine te(60, c.w, c.h);
        te.engine.setPrefs(PrefsStore::openInMemory());
        cleaveGame().registerScenes(te.engine);
        te.start("NewAge1");
        te.frames(2);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + ": ";
        const Camera* camera = te.engine.scene().find("Main Camera")->get<Camera>();
        // In portrait the camera must stand exactly at the constants of PlayField, so equality is
        // checked and not a tolerance. The projected checks after this block apply to landscape
        // only.
        if (!c.landscape) {
            EXPECT_EQ(camera->fieldOfView(), PlayField::kCameraFieldOfView) << where;
            EXPECT_EQ(camera->object().transform().position().y, PlayField::kGridCentreY + PlayField::kCameraLift)
                << where;
            continue;
        }
        // Two opposite corners of the square field are projected from the plane of the blade,
        // which gives the field's rectangle in pixels. Screen y grows upwards here, so high is the
        // top right corner.
        const float half = PlayField::kFieldHalf, y = PlayField::kGridCentreY;
        const Vector3 low = camera->worldToScreen(Vector3(-half, y - half, PlayField::kBladeZ));
        const Vector3 high = camera->worldToScreen(Vector3(half, y + half, PlayField::kBladeZ));
        const auto h = static_cast<float>(c.h);
        EXPECT_GT((high.y - low.y) / h, 0.75f) << where << "the field is " << high.y - low.y << " px high";
        EXPECT_NEAR(high.x - low.x, high.y - low.y, 1.0f) << where << "its cells stay square";
        // The strip is 150 units of a 1920 high design, scaled to the screen: 84.375 px at a
        // height of 1080 and 112.5 px at 1440.
        EXPECT_GT(low.y, 150 * h / 1920) << where << "the field stands above the banner strip";
        const ScreenRect pause = *RectLayout::rectOf(*te.engine.scene().find("PauseButton"));
        EXPECT_GT(pause.x, high.x) << where << "beside the field, not on it";
        // The gap may be at most a twentieth of the height, 54 px at 1080 and 72 px at 1440.
        // Together with the line above, this keeps the button close to the field without lying on
        // it.
        EXPECT_LT(pause.x - high.x, 0.05f * h) << where;
        // As y grows upwards, y plus height is the button's top edge.
        EXPECT_NEAR(pause.y + pause.height, high.y, 1.0f) << where << "level with the field's top";
    }
    // Made after the loop, so that it holds only the events of this one run.
    Capture cap;
    ASSERT_EQ(run({"--headless", "--autoplay", "--size", "1920x1080", "--scene", "NewAge1", "--until-scene", "Result",
                   "--data-dir", test_support::scratchDir("landscape_play").string()}),
              0);
    ASSERT_EQ(cap.events("result").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("result")[0], "miss"), "0");
    EXPECT_EQ(traceValue(cap.events("result")[0], "clear"), "2");
}

// The tutorial plays its own song from its first frame on a plain audio source, and after its 22 s
// leaves for the first song, not for the result screen.
TEST(GameFlow, TheTutorialPlaysItsSongAndStillLeavesForTheFirstSong) {
    TestEngine t(60);
    registerMenuScenes(t.engine);
    // The song scenes are registered too, since the tutorial ends by loading one of them.
    registerSongScenes(t.engine);
    t.start("Tutorial");
    // Half a second at 60 frames a second, so the position checked below has had time to move.
    t.frames(30);
    Object* music = t.engine.scene().find("TutorialMusic");
    ASSERT_NE(music, nullptr);
    AudioSource* source = music->get<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->clip());
    EXPECT_NEAR(source->clip()->length(), 23.0f, 0.01f);
    EXPECT_TRUE(source->mainPlaying());
    EXPECT_GT(source->position(), 0);
    // The limit of 1500 frames is 25 s at 60 frames a second, enough to cover the 22 s with some
    // to spare. The name is checked afterwards, because the wait ends on any scene other than the
    // tutorial.
    EXPECT_GT(t.framesUntil([&] { return t.engine.sceneName() != "Tutorial"; }, 60 * 25), 0);
    EXPECT_EQ(t.engine.sceneName(), "NewAge1");
}

namespace {

using test_support::fileText;
using test_support::songRun;

const std::string kFolderSong = "Song:glasswork:Easy";

// `cleave ARGS --headless --trace --data-dir DATA` (with --script SCRIPT when one is given) ending with
// the first result; its trace.
std::vector<std::string> playUntilResult(std::vector<std::string> args, const fs::path& data,
                                         const std::string& script = "") {
    fs::create_directories(data);
    if (!script.empty()) {
        // The script is written beside the data directory and not in it: for dir/played it is
        // dir/played-script.txt. What the game finds in its data directory is then only its own.
        const fs::path file = data.parent_path() / (data.filename().string() + "-script.txt");
        std::ofstream(file) << script;
        args.insert(args.end(), {"--script", file.string()});
    }
    args.insert(args.end(),
                {"--headless", "--trace", "--until-scene", "Result", "--seconds", "200", "--data-dir", data.string()});
    Capture cap;
    EXPECT_EQ(run(args), 0);
    for (const auto& l : cap.log()) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;   // every action landed
    return cap.trace();
}

// `cleave --replay FILE --headless --trace --data-dir DATA`: its trace.
std::vector<std::string> replay(const fs::path& file, const fs::path& data) {
    // Neither --autoplay nor --script is passed, so every action in this trace comes from the
    // replay file.
    Capture cap;
    EXPECT_EQ(run({"--headless", "--trace", "--replay", file.string(), "--data-dir", data.string()}), 0);
    return cap.trace();
}

// Counts lines and not occurrences: a line that holds the part twice adds one.
std::size_t count(const std::vector<std::string>& lines, const std::string& part) {
    std::size_t n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

}   // namespace

// A run steered by keys and the window's focus replays exactly: Escape pauses and resumes, a focus loss
// pauses, Return resumes from the panel, an arrow puts the focus on the pause button and Return presses it;
// R on the pause panel restarts, and the run kept is the one after the restart.
TEST(GameFlow, ARunSteeredByKeysAndAFocusLossReplaysToTheSameLines) {
    const struct {
        std::string name;
        std::string script;
        // How often the song's scene is started. It is 2 when R restarts the song, and the lines
        // compared are then those of the run after it.
        std::size_t songScenes;
    } runs[] = {
        {"keys",
         "3.0 key Escape\n4.0 key Escape\n8.0 focus lost\n8.5 focus gained\n9.0 key Return\n"
         "14.0 key Right\n14.5 key Return\n15.0 key Escape\n",
         1},
        {"restart", "3.0 key Escape\n3.5 key R\n6.0 key Escape\n6.5 key Escape\n", 2},
    };
    for (const auto& r : runs) {
        const fs::path dir = test_support::scratchDir("cleave_game_replay_keys_" + r.name);
        fs::remove_all(dir);
        const auto played = playUntilResult({"--autoplay", "--scene", kFolderSong}, dir / "played", r.script);
        ASSERT_EQ(count(played, " ev=scene name=" + kFolderSong), r.songScenes) << r.name;
        const auto run = songRun(played, kFolderSong);
        // The "keys" script pauses at 3.0 by Escape, at 8.0 by the focus loss and at 14.5 by the
        // focused pause button, with six keys in all. After the restart the other script has one
        // pause, at 6.0, and two keys.
        EXPECT_GE(count(run, " ev=timescale value=0"), r.name == "keys" ? 3u : 1u) << r.name << ": the pauses";
        EXPECT_GE(count(run, " ev=countdown "), 3u) << r.name << ": a resume";
        EXPECT_GE(count(run, " ev=key "), r.name == "keys" ? 6u : 2u) << r.name;
        // Without at least one hit, the comparison at the end could hold between two runs in which
        // nothing was cut.
        ASSERT_GE(count(run, " ev=hit "), 1u) << r.name;

        const fs::path last = GameRun::lastReplayFile(dir / "played");
        const std::string text = fileText(last.string());
        // A key is kept as a line beginning with "k", so the replay carries the input itself and
        // not only its effect.
        EXPECT_NE(text.find("\nk "), std::string::npos) << text;
        if (r.name == "keys") {
            EXPECT_NE(text.find(" lost\n"), std::string::npos) << text;
        }
        EXPECT_EQ(fileText(GameRun::songReplayFile(dir / "played", kFolderSong).string()), text)
            << r.name << ": the finished run is the song's best; the one left by the restart is not";
        // The replay runs on a separate directory, so it cannot draw on anything the first run
        // stored.
        EXPECT_EQ(songRun(replay(last, dir / "watched"), kFolderSong), run) << r.name;
    }
}

// The calibration offset the run played with is in its replay and is used instead of the store's, so the
// replay matches on a store with another offset (which it leaves as it was).
TEST(GameFlow, AReplayPlaysWithTheOffsetItWasRecordedWithWhateverTheStoreHolds) {
    const fs::path dir = test_support::scratchDir("cleave_game_replay_offset");
    fs::remove_all(dir);
    // The temporary store lives until the end of the statement, so it is closed again before the
    // game opens the same file.
    auto storeOffset = [&](const fs::path& data, float seconds) {
        fs::create_directories(data);
        ASSERT_TRUE(storePlayerOffset(PrefsStore::open(data / "prefs.sqlite3").get(), seconds));
    };
    // The two stores get clearly different offsets, one of each sign, so a replay that took the
    // wrong one could not match by chance.
    storeOffset(dir / "played", 0.1f);
    storeOffset(dir / "watched", -0.2f);
    const auto played = playUntilResult({"--autoplay", "--scene", kFolderSong}, dir / "played");
    const fs::path last = GameRun::lastReplayFile(dir / "played");
    // This is 0.1f written with nine significant digits, which is enough to read back exactly the
    // same float. A shorter 0.1 could not promise that for every offset.
    EXPECT_NE(fileText(last.string()).find("\noffset 0.100000001\n"), std::string::npos);
    const auto run = songRun(played, kFolderSong);
    EXPECT_EQ(songRun(replay(last, dir / "watched"), kFolderSong), run);
    // The replay may use the recorded offset but must not save it: the player's own calibration is
    // still in the store.
    EXPECT_FLOAT_EQ(playerOffsetSeconds(PrefsStore::open(dir / "watched" / "prefs.sqlite3").get()), -0.2f);

    // The offset moves the music: played with the other store's, the run would not be the same.
    const auto other = playUntilResult({"--autoplay", "--scene", kFolderSong}, dir / "watched");
    // Returns the first line on which the music starts, or an empty string when there is none. Two
    // runs without such a line would compare equal and fail the check below.
    const auto musicStart = [](const std::vector<std::string>& lines) {
        for (const std::string& l : lines)
            if (l.find(" ev=music what=start") != std::string::npos) return l;
        return std::string();
    };
    EXPECT_NE(musicStart(songRun(other, kFolderSong)), musicStart(run));
}

// replays/ keeps the best finished run of each song (the highest score; a tie keeps the older) and the
// last run, finished or left, until the next one.
TEST(GameFlow, TheBestRunOfASongIsKeptAndTheLastUntilTheNext) {
    const fs::path dir = test_support::scratchDir("cleave_game_replay_best");
    fs::remove_all(dir);
    const fs::path data = dir / "data";
    // Only the paths are worked out here. The files are read again after each run, as the steps
    // below build on one another in the same data directory.
    const fs::path last = GameRun::lastReplayFile(data), best = GameRun::songReplayFile(data, kFolderSong);
    playUntilResult({"--autoplay", "--scene", kFolderSong}, data);   // a perfect run
    const std::string perfect = fileText(best.string());
    ASSERT_NE(perfect.find("\nscore 3600\n"), std::string::npos) << perfect;
    EXPECT_EQ(fileText(last.string()), perfect);

    // One swipe in the whole song, so the run finishes with fewer points than the perfect one. It
    // must replace the last run but not the best.
    playUntilResult({"--scene", kFolderSong}, data, "5.0 press 100 960\n5.1 move 980 960\n5.2 release 980 960\n");
    const std::string weaker = fileText(last.string());
    // The score line is what marks a finished run, so its presence shows that the weaker run did
    // reach its end.
    EXPECT_NE(weaker.find("\nscore "), std::string::npos);
    EXPECT_EQ(weaker.find("\nscore 3600\n"), std::string::npos) << weaker;
    EXPECT_EQ(fileText(best.string()), perfect) << "a lower score leaves the best";

    // The other frame rate makes this replay differ from the first although the score is the same.
    // Only so can the check below tell that the older file was kept.
    playUntilResult({"--autoplay", "--scene", kFolderSong, "--frame-rate", "50"}, data);   // perfect again
    EXPECT_NE(fileText(last.string()).find("\nrate 50\n"), std::string::npos);
    EXPECT_EQ(fileText(best.string()), perfect) << "a tie keeps the older";

    {
        Capture cap;   // a run left in the middle of the song: the last run, no best
        ASSERT_EQ(run({"--headless", "--autoplay", "--scene", kFolderSong, "--seconds", "5", "--data-dir",
                       data.string()}),
                  0);
    }
    // No score line: the run was left after 5 s. It still replaces the last run, and so takes the
    // place of the finished one before it.
    EXPECT_EQ(fileText(last.string()).find("\nscore "), std::string::npos);
    EXPECT_EQ(fileText(best.string()), perfect);

    // A best this game cannot play (a damaged file) gives way to the next finished run.
    std::ofstream(best) << "cleave-replay 2\n";
    // The same weak swipe as before, which had lost against 3600 points. Now it must win, because
    // the damaged file has no score to defend.
    playUntilResult({"--scene", kFolderSong}, data, "5.0 press 100 960\n5.1 move 980 960\n5.2 release 980 960\n");
    EXPECT_EQ(fileText(best.string()), fileText(last.string()));
}

// Every song run is kept in replays/, and --replay plays it back headless to the very same lines: each
// pointer event, cut, hit and miss in its frame and the same result, here for a folder song and a stage
// played from their scene on autoplay, and a stage reached through the menus by a player's clicks.
TEST(GameFlow, ASongRunsReplayReproducesItsCutsHitsMissesAndResult) {
    // A player who swipes across the top, middle and bottom rows in turn, four times a second: some
    // cubes cut, most missed.
    std::ostringstream swipes;
    // The 120 swipes run from 2.0 s to 31.75 s and last 0.1 s each, so one is released before the
    // next begins. For i = 4, t is 3.0 and y is 700 + 260 = 960.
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
        const fs::path dir = test_support::scratchDir("cleave_game_replay_" + r.name);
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
            // The block ends this Capture before the one for the replay is made, so the two runs
            // are not mixed. The trace is copied out because it is needed after that.
            Capture cap;
            ASSERT_EQ(run(args), 0) << r.name;
            played = cap.trace();
            ASSERT_EQ(cap.events("result").size(), 1u) << r.name;
            ASSERT_FALSE(cap.events("hit").empty()) << r.name;
            // Only this run is sure to miss cubes. Without a miss in it, the replay of misses
            // would not be tested at all, as the others are perfect.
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
        // The first run on an empty directory is both the last and the best, so the two files must
        // hold the same text.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lastText), {}),
                  std::string(std::istreambuf_iterator<char>(songText), {}));

        // Played back on a store like the one the run started from (an empty one).
        fs::create_directories(dir / "watched");
        Capture again;
        ASSERT_EQ(run({"--headless", "--trace", "--replay", last.string(), "--data-dir", (dir / "watched").string()}), 0)
            << r.name;
        // Only the lines of the song are compared. In the "menus" case the trace begins with the
        // menus, which the replay does not go through again.
        const std::vector<std::string> song = songRun(played, r.song);
        ASSERT_FALSE(song.empty());
        // The last line has to be the result, so the comparison below covers the song to its end.
        EXPECT_NE(song.back().find(" ev=result "), std::string::npos);
        EXPECT_EQ(songRun(again.trace(), r.song), song) << r.name;
        EXPECT_FALSE(fs::exists(dir / "watched" / "replays")) << "watching a replay records none";
        for (const auto& l : again.log()) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;
    }
}

TEST(GameFlow, AReplayOfAnotherVersionOrABrokenOneIsRefusedAndNothingRuns) {
    const fs::path dir = test_support::scratchDir("cleave_game_replay_refused");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A minimal recording of ten frames with no input. The files below differ from a good one in
    // one respect each, so each message has one cause.
    const std::string tail = "rate 60\nt 10 1\nend 10 0\n";
    const std::string head = "cleave-replay 2\nversion " + std::string(gameVersion()) + "\n";
    std::ofstream(dir / "other.replay") << "cleave-replay 2\nversion 99.9\nsong NewAge1\n" << tail;
    std::ofstream(dir / "older.replay") << "cleave-replay 1\nversion " << gameVersion() << "\nscene Title\n" << tail;
    std::ofstream(dir / "cut.replay") << head << "rate 60\nsong NewAge1\nt 10";
    Engine engine;   // the stage's chart as the game fingerprints it
    // The fingerprint is computed and not written down, so the good file stays good when the
    // stage's chart changes.
    std::ofstream(dir / "fine.replay") << head << "song NewAge1\nchart "
                                       << cleaveGame().songFingerprint(engine, "NewAge1") << "\n"
                                       << tail;
    std::ofstream(dir / "otherchart.replay") << head << "song Song:glasswork:Easy\nchart 0123456789abcdef\n" << tail;
    std::ofstream(dir / "nosong.replay") << head << "song Song:gone:Easy\nchart 0123456789abcdef\n" << tail;
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--replay", (dir / "other.replay").string()}, "was recorded by cleave 99.9"},
        {{"--replay", (dir / "older.replay").string()},
         "line 1: replay format 1 (a whole session, without keys) is no"},
        {{"--replay", (dir / "cut.replay").string()}, "line 5: write \"t FRAMES TICKS\""},
        {{"--replay", (dir / "otherchart.replay").string()},
         "recorded on another chart of \"Song:glasswork:Easy\" (chart 0123456789abcdef; this one is "},
        {{"--replay", (dir / "nosong.replay").string()}, "plays the song \"Song:gone:Easy\", which this game does not"},
        {{"--replay", (dir / "fine.replay").string(), "--autoplay"}, "leave out --script, --autoplay and --scene"},
        {{"--replay", (dir / "fine.replay").string(), "--scene", "Title"}, "leave out --script"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--headless", "--trace", "--data-dir", (dir / "data").string()});
        // The messages go to the error stream. Each capture must be ended by GetCapturedStderr in
        // the same round, as googletest allows only one at a time.
        testing::internal::CaptureStderr();
        Capture cap;
        EXPECT_EQ(run(args), 2) << c.message;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // No scene was started, so the refusal comes before the game runs and not in the middle of
        // it.
        EXPECT_TRUE(cap.events("scene").empty()) << c.message;
    }
    // The good one plays its ten frames of the song and ends.
    Capture cap;
    ASSERT_EQ(run({"--headless", "--trace", "--replay", (dir / "fine.replay").string(), "--data-dir",
                   (dir / "data").string()}),
              0);
    ASSERT_FALSE(cap.trace().empty());
    // Ten frames at 60 a second are 10 / 60 = 0.167 s, which ties this line to the "rate 60" and
    // "end 10" of the file.
    EXPECT_EQ(cap.trace().back(), "trace t=0.167 frame=10 step=8 scene=NewAge1 ev=end");
}

// The difficulty select plays its stage's song from the chorus on the music volume, alone: the menu
// loop fades out and holds still while the preview sounds, and plays on once it has faded out on the
// stage select.
TEST(GameMusic, TheDifficultySelectPreviewsItsSongFromTheChorusWhileTheMenuLoopWaits) {
    TestEngine te(60);
    te.engine.setPrefs(PrefsStore::openInMemory());
    cleaveGame().registerScenes(te.engine);
    Settings settings;
    settings.musicVolume = 0.5f;
    settings.effectsVolume = 0;   // the buttons' clicks are not the song's samples
    applySettings(te.engine, settings);
    // Tracing is switched on before the first scene starts, so that no music event can be missed.
    Trace::setEnabled(true);
    Trace::startCapture();
    te.start("MusicSelect");
    te.frames(30);
    // The holder is kept as a Ref because scenes are loaded while it is held. It is asked again
    // for its component after each load instead of trusting an old pointer.
    const Ref<Object> loopHolder = te.engine.scene().find("MenuMusic")->ref();
    AudioSource* loop = loopHolder.get()->get<AudioSource>();
    ASSERT_TRUE(loop->isPlaying());

    te.engine.scene().find("Stage3")->get<Button>()->click();
    te.frames(2);
    ASSERT_EQ(te.engine.sceneName(), "LevelSelect");
    // The same pointer shows that the loop was carried over. A new source of the same music would
    // begin again and could not play on from where it held.
    ASSERT_EQ(loopHolder.get()->get<AudioSource>(), loop) << "the same loop goes on across the load";
    Object* holder = te.engine.scene().find("SongPreview");
    ASSERT_NE(holder, nullptr);
    AudioSource* preview = holder->get<AudioSource>();
    const SongScene song = *songScene("Shutter1");
    EXPECT_EQ(preview->clip()->name(), song.music);
    EXPECT_EQ(preview->group(), AudioGroup::Music);
    // Two seconds, which cover the preview's fade in and the loop's fade out, and let enough
    // output be mixed for the samples compared below.
    te.frames(120);
    EXPECT_TRUE(preview->isPlaying());
    EXPECT_TRUE(loopHolder.get()->get<MenuMusic>()->held());
    EXPECT_FALSE(loop->isPlaying());

    // Past the fade in, what is heard is the song's own clip from the preview's start, at the preview's
    // level times the music volume, and nothing else.
    const AudioClipPtr whole = AudioClip::load(std::string(song.music), CLEAVE_TEST_ASSETS);
    const NullAudioOutput& out = *te.engine.module<NullAudioOutput>();
    // The output frame at which the preview's frame 0 was heard: all frames mixed so far, less
    // those the preview has played. This holds as long as the preview has played without a break.
    const std::int64_t heardFrom = out.mixedFrames() - preview->position();
    // The start in the song, turned from seconds to frames at 48000 a second: 26 s is frame
    // 1248000.
    const auto songFrom = static_cast<std::int64_t>(std::llround(song.previewStart * 48000.0));
    float loudest = 0;
    // These are the frames from 1.25 s to 1.875 s of the preview, after its fade in and inside the
    // two seconds run. The step of 7 samples the stretch without checking every frame.
    for (std::int64_t f = 60000; f < 90000; f += 7) {
        const float expected = SongPreview::kVolume * 0.5f * whole->sample(songFrom + f, 0);
        ASSERT_NEAR(out.heard(heardFrom + f, 0), expected, 1e-5f) << "preview frame " << f;
        loudest = std::max(loudest, std::fabs(expected));
    }
    // If the clip were silent here, every comparison above would hold with zeros. The loudest
    // expected sample rules that out.
    EXPECT_GT(loudest, 0.05f) << "a chorus, not a silence";
    // Cuts off everything before the event, that is the time and frame fields, so the lines
    // compare without depending on when they were written.
    const auto musicLines = [] {
        std::vector<std::string> lines;
        for (const std::string& l : Trace::captured())
            if (l.find(" ev=music ") != std::string::npos) lines.push_back(l.substr(l.find(" ev=music ")));
        return lines;
    };
    EXPECT_EQ(musicLines(), std::vector<std::string>{" ev=music what=preview clip=music/shutter1.wav from=26.000"});

    // Back on the stage select the preview fades out and goes, and the loop plays on from where it held.
    const std::int64_t heldAt = loop->position();
    te.engine.scene().find("ExitButton")->get<Button>()->click();
    te.frames(2);
    ASSERT_EQ(te.engine.sceneName(), "MusicSelect");
    EXPECT_NE(te.engine.scene().find("SongPreview"), nullptr) << "fading out";
    // One second, enough for the preview to fade out and be removed and for the loop to start
    // moving again.
    te.frames(60);
    EXPECT_EQ(te.engine.scene().find("SongPreview"), nullptr);
    EXPECT_FALSE(loopHolder.get()->get<MenuMusic>()->held());
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_GT(loop->position(), heldAt);
    // Since the click, 62 frames have passed, which are 49600 audio frames. Less than 48000 means
    // the loop did not start at once but waited for the preview to fade.
    EXPECT_LT(loop->position(), heldAt + 48000);
    EXPECT_EQ(musicLines().back(), " ev=music what=preview_end");
    // Tracing is shared by the whole process, so it is switched off again for the tests that
    // follow.
    Trace::stopCapture();
    Trace::setEnabled(false);
}
