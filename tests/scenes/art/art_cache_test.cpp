// The picture cache: a picture is painted when it is first drawn or read, so a headless run that draws
// nothing paints nothing, and what is painted later is what an eager painting gave.
#include "scenes/art/art_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenes/art/art_catalogue.h"
#include "scenes/game.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

TEST(ArtCache, AMakerRunsOnTheFirstReadOnlyAndItsPictureIsShared) {
    Art::clearArtCache();
    int made = 0;
    auto make = [&made] {
        ++made;
        return Picture(3, 2, Color32{1, 2, 3, 4});
    };
    const auto first = Art::cachedPicture("test/a", make);
    const auto second = Art::cachedPicture("test/a", make);
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(second->width(), 3);
    EXPECT_EQ(first->pixel(2, 1), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(made, 1);
    Art::clearArtCache();
}

TEST(ArtCache, HeadlessRunsThatDrawNothingPaintNothing) {
    const fs::path dir = test_support::scratchDir("cleave_art_cache");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Art::clearArtCache();
    for (const char* scene : {"Title", "MusicSelect", "NewAge1", "Result"}) {
        const std::vector<std::string> args = {"cleave",    "--headless", "--scene",    scene,
                                               "--seconds", "1",          "--data-dir", dir.string()};
        std::vector<const char*> argv;
        argv.reserve(args.size());
        for (const auto& a : args) argv.push_back(a.c_str());
        Capture cap;
        ASSERT_EQ(runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{}), 0) << scene;
    }
    // The scenes hold their pictures (the catalogue hands back the very ones they were given), unpainted.
    for (const Art::ArtEntry& entry : Art::artCatalogue()) EXPECT_FALSE(entry.picture()->isMade()) << entry.name;
    Art::clearArtCache();
}
