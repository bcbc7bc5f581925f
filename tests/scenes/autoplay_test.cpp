// The autoplay player through the real command line: a perfect run of every song scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/store/prefs_store.h"
#include "scenes/game.h"
#include "scenes/song_scenes.h"
#include "stage/stage_table.h"
#include "support/headless.h"

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"cleave"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{});
}

}  // namespace

TEST(Autoplay, EverySongSceneEndsInAPerfectRunWithItsRecordsStored) {
    for (const SongScene& song : songScenes()) {
        const fs::path dir = fs::path(::testing::TempDir()) / ("cleave_perfect_" + std::string(song.scene));
        fs::remove_all(dir);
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
