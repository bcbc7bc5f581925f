// Leaving a paused song through the pause panel: the game is unfrozen before the next scene is built,
// so the tutorial plays its chart and ends after its 22 seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"

using namespace e2e;

TEST(PausedExit, TheTutorialRunsToItsEndAfterAPausedSongIsLeft) {
    const GameRun run = playGame(freshDir("paused_tutorial"), "2.0 click PauseButton\n3.0 click TutorialButton\n",
                                 {"--scene", "NewAge1", "--seconds", "27"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.scenes(), std::vector<std::string>({"NewAge1", "Tutorial", "NewAge1"}));
    std::vector<std::string> order;
    for (const auto& l : run.trace) {
        const std::string ev = value(l, "ev");
        if (ev == "timescale") order.push_back("timescale " + value(l, "value"));
        if (ev == "scene") order.push_back("scene " + value(l, "name"));
    }
    EXPECT_EQ(order, std::vector<std::string>({"scene NewAge1", "timescale 0", "timescale 1", "scene Tutorial",
                                               "scene NewAge1"}));
    bool tutorialSpawned = false;
    for (const auto& l : run.events("spawn")) tutorialSpawned = tutorialSpawned || value(l, "scene") == "Tutorial";
    EXPECT_TRUE(tutorialSpawned) << "the tutorial's chart plays";
    const double left = seconds(run.first("scene", {"name=Tutorial"}));
    const double ended = seconds(run.events("scene").back());
    EXPECT_NEAR(ended - left, 22.0, 0.05);
}
