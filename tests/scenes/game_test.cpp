// The whole game through its own scenes and the real command line: a player's clicks from the title
// through a song and its result to the next song and back to the stage select.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <stdlib.h>

#include "platform/audio/audio_clip.h"
#include "scenes/game.h"
#include "songs/song_table.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"cleave"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{});
}

}  // namespace

TEST(GameFlow, TitleToASongItsResultTheNextSongAndBackToTheStageSelect) {
    const fs::path dir = test_support::scratchDir("game_flow");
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
        const fs::path dir = test_support::scratchDir(std::string("locks_") + c.ads);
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
