// The menus' loop and the UI's sounds through the game's own scenes: the loop goes on across the
// menus and stops in a song; a button's sound outlives the scene it loads; the countdown's digits and
// the result's stinger sound.
#include "menus/ui_sounds.h"

#include <gtest/gtest.h>

#include "judgement/clear_bar.h"
#include "menus/menu_music.h"
#include "menus/pause_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "scenes/menu_scenes.h"
#include "scenes/song_scenes.h"
#include "support/headless.h"

namespace {

struct Game {
    TestEngine t{60};
    Game() {
        registerMenuScenes(t.engine);
        registerSongScenes(t.engine);
    }
    Object* find(const char* name) { return t.engine.scene().find(name); }
    void load(const std::string& scene) {
        t.engine.loadScene(scene);
        t.frames(2);
    }
    const UiSounds* sounds() {
        Object* o = find("UiSounds");
        return o ? o->get<UiSounds>() : nullptr;
    }
    std::size_t soundsUnderWay() {
        Object* o = find("UiSounds");
        return o ? o->get<AudioSource>()->oneShotPositions().size() : 0;
    }
};

}   // namespace

TEST(MenuMusic, TheLoopGoesOnAcrossTheMenusRepeatsAndStopsInASong) {
    Game g;
    g.t.start("Title");
    g.t.frames(30);
    Object* music = g.find("MenuMusic");
    ASSERT_NE(music, nullptr);
    const Ref<Object> first = music->ref();
    AudioSource* source = music->get<AudioSource>();
    ASSERT_TRUE(source->clip());
    EXPECT_NEAR(source->clip()->length(), 8 * 4 * 60.0f / 96, 0.01f);   // eight bars at 96 bpm
    EXPECT_TRUE(source->mainPlaying());
    const std::int64_t before = source->position();
    g.load("MusicSelect");
    g.load("LevelSelect");
    ASSERT_TRUE(first);   // the same loop, not a new one
    EXPECT_GT(first->get<AudioSource>()->position(), before);
    // It repeats: a little past its length it is under way again, near its start.
    g.t.frames(static_cast<int>(source->clip()->length() * 60));
    EXPECT_TRUE(first->get<AudioSource>()->mainPlaying());
    EXPECT_LT(first->get<AudioSource>()->position(), 48000 * 2);
    g.load("NewAge1");
    EXPECT_FALSE(first);
    EXPECT_EQ(g.find("MenuMusic"), nullptr);
}

TEST(UiSounds, AButtonsSoundOutlivesTheSceneItLoads) {
    Game g;
    g.t.start("Title");
    g.t.frames(5);
    Object* start = g.find("StartButton");
    ASSERT_NE(start, nullptr);
    start->get<Button>()->click();
    g.t.frames(2);
    EXPECT_NE(g.t.engine.sceneName(), "Title");
    ASSERT_NE(g.sounds(), nullptr);
    EXPECT_EQ(g.sounds()->lastPlayed(), "sfx/button.wav");
    EXPECT_EQ(g.soundsUnderWay(), 1u);
}

TEST(UiSounds, EachCountdownDigitAndTheResultsStingerSound) {
    Game g;
    g.t.start("NewAge1");
    g.t.frames(10);
    PauseManager* pause = g.find("PauseManager")->get<PauseManager>();
    pause->OnPauseButtonClicked();
    g.t.frames(2);
    pause->OnPauseButtonClicked();   // resume: the countdown
    std::vector<std::string> heard;
    for (int i = 0; i < 60 * 4; ++i) {
        g.t.frames(1);
        if (g.sounds() && (heard.empty() || heard.back() != g.sounds()->lastPlayed()))
            heard.push_back(g.sounds()->lastPlayed());
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"sfx/count3.wav", "sfx/count2.wav", "sfx/count1.wav"}));

    for (const auto& [clear, stinger] : {std::pair{0, "sfx/fail.wav"}, std::pair{1, "sfx/clear.wav"}}) {
        ClearBar::clear = clear;
        g.load("Result");
        ASSERT_NE(g.sounds(), nullptr);
        EXPECT_EQ(g.sounds()->lastPlayed(), stinger) << clear;
    }
}

TEST(UiSounds, APressOnALockedStageSoundsTheLock) {
    Game g;
    g.t.start("MusicSelect");
    g.t.frames(5);
    Object* lock = g.find("S4Lock");   // no records: stage 4 is locked
    ASSERT_NE(lock, nullptr);
    lock->get<Button>()->click();
    g.t.frames(1);
    ASSERT_NE(g.sounds(), nullptr);
    EXPECT_EQ(g.sounds()->lastPlayed(), "sfx/lock.wav");
    EXPECT_EQ(g.t.engine.sceneName(), "MusicSelect");
}
