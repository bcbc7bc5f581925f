// The locks of the stage select end to end: a covered stage, the reward button under every advert
// outcome, and the lasting unlock earned by clearing the stage before it on Normal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"

using namespace e2e;

using Scenes = std::vector<std::string>;

TEST(Locks, ALockedStageCannotBeEnteredOnAFreshInstall) {
    const GameRun run = playGame(freshDir("locks_fresh"), "1.0 click Stage4\n2.0 click Stage3\n",
                                 {"--scene", "MusicSelect", "--seconds", "3"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.scenes(), Scenes({"MusicSelect", "LevelSelect"})) << "the click on Stage4 meets its lock";
    EXPECT_TRUE(run.first("event", {"name=RewardAds"}).empty()) << "the lock itself asks for no video";
}

TEST(Locks, TheRewardButtonSendsRewardAdsAndOnlyAWatchedVideoLiftsTheLockForTheVisit) {
    struct Case {
        const char* mode;
        Scenes scenes;
        const char* ending;   // the rewarded video's ad trace, "" for none
    };
    const Case cases[] = {
        {"finish", {"MusicSelect", "LevelSelect", "MusicSelect"}, "finish"},
        {"skip", {"MusicSelect"}, "skip"},
        {"fail", {"MusicSelect"}, "fail"},
        {"never", {"MusicSelect"}, ""},
    };
    // The reward at 1.5 s (placements are ready a second after start); a finished video ends 5 s
    // later. Then Stage4, out to the stage select again, and Stage4 once more.
    const std::string script =
        "1.5 click RewardButton\n"
        "8.0 click Stage4\n"
        "9.0 click ExitButton\n"
        "10.0 click Stage4\n";
    for (const Case& c : cases) {
        const GameRun run = playGame(freshDir(std::string("locks_") + c.mode), script,
                                     {"--scene", "MusicSelect", "--ads", c.mode, "--seconds", "11"});
        ASSERT_EQ(run.status, 0) << c.mode;
        EXPECT_EQ(run.scenes(), c.scenes) << c.mode;
        EXPECT_EQ(run.events("event").size(), 1u) << c.mode;
        EXPECT_FALSE(run.first("event", {"name=RewardAds"}).empty()) << c.mode;
        EXPECT_EQ(run.count("<Analytics Event> RewardAds / Result = Ok"), 1) << c.mode;
        const std::string ended = run.first("ad", {"placement=rewardedVideo", std::string("what=") + c.ending});
        EXPECT_EQ(ended.empty(), *c.ending == 0) << c.mode;
    }
}

TEST(Locks, ClearingStageThreeOnNormalOpensStageFourForGood) {
    const auto dir = freshDir("locks_cleared");
    // The stand-in's one cube crosses the blade plane about 6 s in: a swipe across the middle cell,
    // released while the cube passes.
    const std::string swipe =
        "5.900 press 340 960\n"
        "5.950 move 740 960\n"
        "5.983 release 740 960\n";
    const GameRun song = playGame(dir, swipe, {"--scene", "Shutter2", "--until-scene", "Result"});
    ASSERT_EQ(song.status, 0);
    ASSERT_EQ(song.events("hit").size(), 1u) << "the swipe cuts the cube";
    EXPECT_EQ(song.events("cut").size(), 1u);
    const std::string result = song.first("result");
    EXPECT_EQ(value(result, "stage"), "Shutter2");
    EXPECT_EQ(value(result, "clear"), "2");
    EXPECT_EQ(value(result, "badge"), "2");

    for (int visit = 0; visit < 2; ++visit) {
        const GameRun menu = playGame(dir, "1.0 click Stage4\n2.0 click ExitButton\n",
                                      {"--scene", "MusicSelect", "--seconds", "3"});
        ASSERT_EQ(menu.status, 0);
        EXPECT_EQ(menu.scenes(), Scenes({"MusicSelect", "LevelSelect", "MusicSelect"})) << "run " << visit + 1;
    }
}
