// The calibration scene through the real command line: a scripted tapper with a steady lateness is
// measured to within 10 ms and its offset stored; the median leaves stray taps out.
#include "menus/calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>

#include "judgement/player_offset.h"
#include "platform/app/backend.h"
#include "platform/store/prefs_store.h"
#include "scenes/game.h"
#include "support/game_command.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args) { return test_support::runCleave(args); }

}   // namespace

TEST(Calibration, ATapperSixtyMillisecondsLateIsMeasuredWithinTenAndStored) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const fs::path dir = test_support::scratchDir("calibration_" + std::to_string(seed));
        std::mt19937 rng(seed);
        std::normal_distribution<double> spread(0, 0.020);
        std::ofstream script(dir / "taps.txt");
        script << std::fixed << std::setprecision(5);
        // Clicks from 1 s on, every 0.6 s; the first two are listened to.
        for (int k = 2; k < 2 + Calibration::kTaps; ++k) {
            const double release =
                Calibration::kStartDelaySeconds + static_cast<float>(k) * Calibration::kClickIntervalSeconds + 0.060 + spread(rng);
            script << release - 0.08 << " press 300 900\n" << release << " release 300 900\n";
        }
        script.close();
        ASSERT_EQ(run({"--headless", "--frame-rate", "240", "--scene", "Calibration", "--seconds", "14", "--script",
                       (dir / "taps.txt").string(), "--data-dir", dir.string()}),
                  0);
        auto store = PrefsStore::open(dir / "prefs.sqlite3");
        ASSERT_TRUE(store);
        EXPECT_NEAR(playerOffsetSeconds(store.get()), 0.060, 0.010) << "seed " << seed;
    }
}

TEST(Calibration, TheOffsetIsTheMedianWithStrayTapsLeftOutAndStaysWithinItsRange) {
    struct Case {
        std::vector<float> taps;
        float offset;
    };
    const Case cases[] = {
        {{0.05f, 0.06f, 0.07f}, 0.06f},
        {{0.05f, 0.06f, 0.07f, 0.29f, -0.25f}, 0.06f},   // two strays beyond 150 ms of the median
        {{0.02f, 0.04f}, 0.03f},
        {{0.35f, 0.36f, 0.4f}, 0.3f},   // clamped to the range
        {{-0.4f}, -0.3f},
        {{}, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Calibration::offsetOf(c.taps), c.offset, 1e-6f) << c.taps.size();
}

TEST(Calibration, AStoredOffsetIsReadBackWithinItsRangeAndABadOneReadsAsZero) {
    auto store = PrefsStore::openInMemory();
    EXPECT_EQ(playerOffsetSeconds(store.get()), 0.0f);
    storePlayerOffset(store.get(), 0.5f);
    EXPECT_EQ(playerOffsetSeconds(store.get()), 0.3f);
    store->setFloat(kPlayerOffsetKey, -2.0f);   // written by hand: still read within the range
    EXPECT_EQ(playerOffsetSeconds(store.get()), -0.3f);
    EXPECT_EQ(playerOffsetSeconds(nullptr), 0.0f);
}
