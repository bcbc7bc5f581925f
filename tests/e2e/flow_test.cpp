// The game's flow end to end, as a player's script drives the real command line: title, stage select,
// difficulty select, a song with a pause, the result and back; next from a result; the first launch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_run.h"

using namespace e2e;

namespace {

constexpr const char* kToTheSong =
    "0.5 click StartButton\n"
    "1.0 click Stage1\n"
    "1.5 click EasyButton\n"
    "2.0 click StartButton\n";
constexpr const char* kPauseAndResume =
    "4.0 click PauseButton\n"
    "6.0 click ResumeButton\n";
// The result screen's interstitial covers it until skipped.
constexpr const char* kLeaveTheResult =
    "16.0 click AdSkip\n"
    "17.0 click ExitButton\n";

long long frames(double seconds) { return std::llround(seconds * 60); }

}  // namespace

TEST(Flow, TitleToASongWithAPauseToTheResultAndBack) {
    const auto dir = freshDir("flow");
    const GameRun run = playGame(dir, std::string(kToTheSong) + kPauseAndResume + kLeaveTheResult, {"--seconds", "18"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.scenes(), std::vector<std::string>({"Title", "MusicSelect", "LevelSelect", "NewAge1", "Result",
                                                      "MusicSelect"}));
    const std::string start = run.first("event", {"name=GameStart"});
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(value(start, "scene"), "Title");
    EXPECT_EQ(run.count("<Analytics Event> GameStart / Result = Ok"), 1);

    // The pause at the pause button's click, the digits a real second apart from the resume's click.
    const auto scales = run.events("timescale");
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(value(scales[0], "value"), "0");
    EXPECT_EQ(value(scales[1], "value"), "1");
    EXPECT_EQ(value(scales[0], "scene"), "NewAge1");
    const auto digits = run.events("countdown");
    ASSERT_EQ(digits.size(), 3u);
    const double resumed = seconds(digits[0]);
    EXPECT_GT(resumed, 6.0);
    EXPECT_LT(resumed, 6.05) << "the resume click's release frame";
    const char* texts[] = {"3", "2", "1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(value(digits[static_cast<std::size_t>(i)], "text"), texts[i]);
        EXPECT_EQ(frames(seconds(digits[static_cast<std::size_t>(i)]) - resumed), 60 * i) << texts[i];
    }
    EXPECT_EQ(frames(seconds(scales[1]) - resumed), 180) << "play resumes 3.000 s after the resume press";

    // The same flow without the pause reaches the result earlier by exactly the frozen frames.
    const GameRun unpaused = playGame(freshDir("flow_unpaused"), std::string(kToTheSong) + kLeaveTheResult, {"--seconds", "18"});
    ASSERT_EQ(unpaused.status, 0);
    const std::string resultPaused = run.first("scene", {"name=Result"});
    const std::string resultUnpaused = unpaused.first("scene", {"name=Result"});
    ASSERT_FALSE(resultPaused.empty());
    ASSERT_FALSE(resultUnpaused.empty());
    const long long frozen = frames(seconds(scales[1]) - seconds(scales[0])) + 1;   // the pause's frame to the end's
    EXPECT_EQ(frames(seconds(resultPaused) - seconds(resultUnpaused)), frozen);
    EXPECT_EQ(value(run.first("result"), "score"), value(unpaused.first("result"), "score"));
}

TEST(Flow, TheFirstLaunchLogsItsLineOnceAcrossRuns) {
    const auto dir = freshDir("first_launch");
    const std::string a = "\xE3\x81\x82";
    const GameRun first = playGame(dir, "", {"--seconds", "2"});
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.count(a), 1);
    const GameRun second = playGame(dir, "", {"--seconds", "2"});
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.count(a), 0);
}

TEST(Flow, NextFromTheFirstSongsResultPlaysTheSecondSong) {
    const auto dir = freshDir("next");
    const GameRun run = playGame(dir, "10.0 click AdSkip\n11.0 click NextButton\n", {"--scene", "NewAge1", "--seconds", "12"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.scenes(), std::vector<std::string>({"NewAge1", "Result", "Concord1"}));
}

TEST(Flow, AResultScreenOpenedOnItsOwnHasNoSongToFollowOrRetry) {
    const auto dir = freshDir("lone_result");
    const GameRun run = playGame(dir, "6.0 click AdSkip\n7.0 click NextButton\n8.0 click RetryButton\n",
                                 {"--scene", "Result", "--seconds", "9"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.scenes(), std::vector<std::string>({"Result"}));
    bool refused = false;
    for (const auto& l : run.log) refused = refused || l.find("cannot load \"\"") != std::string::npos;
    EXPECT_TRUE(refused) << "retry with no song: the engine's unknown-scene message";
}
