// The settings screen: each control changes, stores and applies its setting at once, and a new run of
// the game reads and applies them again from its first frame.
#include "scenes/settings_scene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "menus/menu_rig.h"
#include "menus/settings.h"
#include "platform/app/options.h"
#include "platform/audio/mixer.h"
#include "scenes/game.h"
#include "support/scratch_dir.h"

using namespace menus_test;
namespace fs = std::filesystem;

namespace {

// The button is looked up afresh for each press and a frame runs after it, so the next press meets
// the screen as the last one left it. ASSERT_TRUE leaves only this helper: the presses end there,
// but the calling test goes on to its own checks.
void press(MenuRig& rig, const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) {
        Object* o = rig.any(name);
        ASSERT_TRUE(o && o->active() && o->get<Button>()) << name;
        o->get<Button>()->click();
        rig.frames(1);
    }
}

std::string text(MenuRig& rig, const std::string& name) { return rig.any(name)->get<Text>()->text(); }

}   // namespace

TEST(SettingsScreen, EachControlIsStoredUnderItsKeyAndAppliedAtOnce) {
    MenuRig rig;
    rig.scene(kSettingsScene, buildSettingsScene);
    rig.scene("Title", [](Scene&) {});
    // Stored in seconds before the scene is built, and shown in signed milliseconds: 0.042 becomes
    // +42 ms.
    rig.prefs().setFloat("PlayerOffset", 0.042f);
    rig.start(kSettingsScene);
    rig.frames(1);
    EXPECT_EQ(text(rig, "MusicValue"), "100%");
    EXPECT_EQ(text(rig, "OffsetValue"), "+42 ms");
    EXPECT_EQ(text(rig, "FullscreenValue"), "OFF");

    press(rig, "MusicDown", 3);
    // Each press moves 10 %, so ten are enough to go from 100 % to 0. The two extra ones must not
    // count below zero, or the single press up would not end at 10 %.
    press(rig, "EffectsDown", 12);   // stops at 0 %
    press(rig, "EffectsUp");
    press(rig, "FullscreenToggle");
    press(rig, "ReduceMotionToggle");
    EXPECT_EQ(text(rig, "MusicValue"), "70%");
    EXPECT_EQ(text(rig, "EffectsValue"), "10%");
    EXPECT_EQ(text(rig, "FullscreenValue"), "ON");
    EXPECT_EQ(text(rig, "ReduceMotionValue"), "ON");
    // The fallback of -1 is not a value expected here, so a key that was never written fails the
    // check.
    EXPECT_FLOAT_EQ(rig.prefs().getFloat(kMusicVolumeKey, -1), 0.7f);
    EXPECT_FLOAT_EQ(rig.prefs().getFloat(kEffectsVolumeKey, -1), 0.1f);
    EXPECT_EQ(rig.prefs().getInt(kFullscreenKey, -1), 1);
    EXPECT_EQ(rig.prefs().getInt(kReduceMotionKey, -1), 1);
    const Mixer* mixer = rig.te.engine.module<Mixer>();
    ASSERT_TRUE(mixer);
    EXPECT_FLOAT_EQ(mixer->groupVolume(AudioGroup::Music), 0.7f);
    EXPECT_FLOAT_EQ(mixer->groupVolume(AudioGroup::Effects), 0.1f);
    EXPECT_TRUE(reduceMotion());
    EXPECT_EQ(rig.te.engine.takeFullscreenRequest(), 1) << "the window is asked for its full screen";

    press(rig, "ReduceMotionToggle");
    EXPECT_FALSE(reduceMotion());
    press(rig, "BackButton");
    EXPECT_EQ(rig.sceneName(), "Title");
}

TEST(SettingsScreen, ANewRunAppliesTheStoredSettingsFromItsStart) {
    const fs::path dir = test_support::scratchDir("cleave_settings_restart");
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The block ends this store's life before the file is opened again below, so the second
        // store has to get the values from disk.
        auto store = PrefsStore::open(dir / "prefs.sqlite3");
        ASSERT_TRUE(store);
        ASSERT_TRUE(storeSettings(store.get(), Settings{0.3f, 0.6f, true, true}));
    }
    TestEngine te;
    te.engine.setPrefs(PrefsStore::open(dir / "prefs.sqlite3"));
    // The prefs are handed over first because setup reads them. No scene is started and no frame
    // run before the checks, so setup alone must have applied the values.
    cleaveGame().setup(te.engine, RunOptions{});
    const Mixer* mixer = te.engine.module<Mixer>();
    ASSERT_TRUE(mixer);
    EXPECT_FLOAT_EQ(mixer->groupVolume(AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(mixer->groupVolume(AudioGroup::Effects), 0.6f);
    EXPECT_TRUE(reduceMotion());
    EXPECT_EQ(te.engine.takeFullscreenRequest(), 1);

    // Nothing stored: the defaults, and no wish for the window (so --fullscreen still holds).
    TestEngine fresh;
    fresh.engine.setPrefs(PrefsStore::openInMemory());
    cleaveGame().setup(fresh.engine, RunOptions{});
    EXPECT_FLOAT_EQ(fresh.engine.module<Mixer>()->groupVolume(AudioGroup::Music), 1.0f);
    // reduceMotion() is asked without an engine and was true for the run above, so setup has to
    // switch it off, not just leave it alone.
    EXPECT_FALSE(reduceMotion());
    EXPECT_EQ(fresh.engine.takeFullscreenRequest(), -1);
}
