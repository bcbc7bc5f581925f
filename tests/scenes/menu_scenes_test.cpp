// The game's result screen as built: what it says about the run (outcome, song, this run beside the
// bests, NEW RECORD marks) and whether its NEXT can be pressed.
#include "scenes/menu_scenes.h"

#include <gtest/gtest.h>

#include <string>

#include "judgement/clear_bar.h"
#include "judgement/miss_judge.h"
#include "judgement/score_counter.h"
#include "menus/menu_rig.h"

using namespace menus_test;

namespace {

// The tables below fill this by position, so the order of the fields matters: {"NewAge1", 1500,
// 40, 3, 1, 0.857f} means score 1500, combo 40, 3 misses, clear 1 and a gauge of 0.857.
struct PlayedRun {
    const char* scene;
    // clear holds the outcome: the screen is expected to read FAILED for 0, CLEAR for 1 and FULL
    // GAUGE for 2.
    int score, combo, miss, clear;
    // A share from 0 to 1. The screen drops the fraction of the percentage rather than rounding
    // it: 0.857 is 85.7 %, shown as "85%".
    float gauge;
};

// Puts the run where the result scene reads it: in static members, which outlive a rig. Each call
// overwrites all six, so no value of an earlier case leaks into the next one.
void finishRun(const PlayedRun& run) {
    ReadScene::SceneName = run.scene;
    ScoreCounter::score = run.score;
    ScoreCounter::finalcombo = run.combo;
    MissJudge::miss = run.miss;
    ClearBar::clear = run.clear;
    ClearBar::share = run.gauge;
}

struct ResultRig : MenuRig {
    // Registers the scene and sets the run but starts nothing yet, which leaves the test room to
    // store its records in prefs() before open().
    explicit ResultRig(const PlayedRun& run) {
        scene(std::string(SceneNames::Result), buildResultScene);
        finishRun(run);
    }
    // Call this last. Records written after it would come too late for a screen that has already
    // compared the run with them.
    void open() {
        start(std::string(SceneNames::Result));
        frames(1);
    }
    std::string text(const std::string& name) {
        Object* o = any(name);
        return o && o->get<Text>() ? o->get<Text>()->text() : "<none>";
    }
    // A missing object also counts as not shown, so an expected false does not prove that the
    // object exists.
    bool shown(const std::string& name) {
        Object* o = any(name);
        return o && o->active();
    }
    // An active button can still be disabled, as NEXT is behind a lock, so both states must hold.
    bool pressable(const std::string& name) {
        Object* o = any(name);
        return o && o->active() && o->get<Button>() && o->get<Button>()->enabled();
    }
};

}   // namespace

TEST(ResultScreen, SaysTheOutcomeTheSongAndThisRunBesideTheBests) {
    struct Case {
        PlayedRun run;
        // Badges are stored with the same codes as PlayedRun::clear, 0 meaning none, which lets a
        // run's 1 lose to a stored 2.
        int storedScore, storedCombo, storedBadge;   // of the played stage and difficulty
        const char *outcome, *song, *gauge;
        // newBadge needs a better badge than the stored one, while runBadge only needs this run to
        // have earned one. The 85 % run has runBadge true but newBadge false.
        bool newScore, newCombo, newBadge, runBadge, bestBadge;
    };
    const Case cases[] = {
        // A first full-gauge run raises every record.
        {{"Shutter2", 33000, 220, 0, 2, 1.0f},
         0,
         0,
         0,
         "FULL GAUGE",
         "Shutter  \u00b7  NORMAL",
         "100%",
         true,
         true,
         true,
         true,
         true},
        // 85 %: cleared, but the full badge of an earlier run stays the best; only the combo rose.
        {{"NewAge1", 1500, 40, 3, 1, 0.857f},
         3000,
         15,
         2,
         "CLEAR",
         "New Age  \u00b7  EASY",
         "85%",
         false,
         true,
         false,
         true,
         true},
        // A failed run earns no badge and raises nothing; equal to the record is no new record.
        {{"ReLoad1", 0, 0, 50, 0, 0.0f},
         0,
         0,
         0,
         "FAILED",
         "ReLoad  \u00b7  EASY",
         "0%",
         false,
         false,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        ResultRig rig(c.run);
        const auto place = stageOfScene(c.run.scene);
        ASSERT_TRUE(place);
        // The high score is stored as a float, the combo and the badge as ints; the setters must
        // match.
        rig.prefs().setFloat(recordKey(place->stage, place->difficulty, RecordCode::HighScore),
                             static_cast<float>(c.storedScore));
        rig.prefs().setInt(recordKey(place->stage, place->difficulty, RecordCode::MaxCombo), c.storedCombo);
        rig.prefs().setInt(recordKey(place->stage, place->difficulty, RecordCode::ClearBadge), c.storedBadge);
        rig.open();
        SCOPED_TRACE(c.run.scene);
        EXPECT_EQ(rig.text("Outcome"), c.outcome);
        EXPECT_EQ(rig.text("SongName"), c.song);
        EXPECT_EQ(rig.text("GaugeText"), c.gauge);
        EXPECT_EQ(rig.text("RunHeading"), "THIS RUN");
        EXPECT_EQ(rig.text("BestHeading"), "BEST");
        EXPECT_EQ(rig.text("ScoreText"), std::to_string(c.run.score));
        // The best column already counts this run: 33000 over a stored 0 shows 33000, while 1500
        // against 3000 shows 3000.
        EXPECT_EQ(rig.text("HighScoreText"), std::to_string(std::max(c.run.score, c.storedScore)));
        EXPECT_EQ(rig.shown("NewHighScore"), c.newScore);
        EXPECT_EQ(rig.shown("NewMaxCombo"), c.newCombo);
        EXPECT_EQ(rig.shown("NewBadge"), c.newBadge);
        EXPECT_EQ(rig.shown("RunBadge"), c.runBadge);
        // Badge and placeholder exclude each other, so exactly one of the two is shown in each
        // column.
        EXPECT_EQ(rig.shown("RunBadgeNone"), !c.runBadge);
        EXPECT_EQ(rig.shown("ResultBadge"), c.bestBadge);
        EXPECT_EQ(rig.shown("BestBadgeNone"), !c.bestBadge);
    }
}

TEST(ResultScreen, NextIsLockedWhileTheNextStageIsAndUnavailableAfterTheLastStage) {
    struct Case {
        PlayedRun run;
        int stageBeforeNormalBadge;   // "S3NCB" … of the successor's lock, stored before the run
        // Two separate flags because NEXT can be unavailable without a lock: after the last stage
        // both are false and only the hint explains it.
        bool nextPressable, lockShown;
        const char* hint;
    };
    const Case cases[] = {
        {{"Shutter2", 0, 0, 1, 0, 0.0f}, 0, false, true, "Stage 4 is locked: clear stage 3 on Normal or watch a video."},
        // Clearing stage 3 on Normal in this very run opens stage 4.
        {{"Shutter2", 150, 1, 0, 1, 0.8f}, 0, true, false, ""},
        // The lock follows the Normal badge: an Easy run after a Normal clear goes on.
        {{"Shutter1", 0, 0, 1, 0, 0.0f}, 1, true, false, ""},
        {{"LoveThisBeat1", 0, 0, 1, 0, 0.0f},
         0,
         false,
         true,
         "Stage 5 is locked: clear stage 4 on Normal or watch a video."},
        {{"RiseToTheChallenge1", 0, 0, 1, 0, 0.0f}, 1, true, false, ""},
        {{"NewAge1", 0, 0, 1, 0, 0.0f}, 0, true, false, ""},
        {{"GoWhen1", 0, 0, 1, 0, 0.0f}, 0, false, false, "The last stage on Easy."},
        {{"TryToFly2", 0, 0, 1, 0, 0.0f}, 0, false, false, "The last stage on Normal."},
    };
    for (const Case& c : cases) {
        ResultRig rig(c.run);
        const auto place = stageOfScene(c.run.scene);
        ASSERT_TRUE(place) << c.run.scene;
        // A last stage has no successor and so no lock to prepare. Otherwise the badge belongs to
        // the stage before the successor: after "Shutter2" comes stage 4, so the Normal badge of
        // stage 3 is set.
        if (auto next = successorOf(c.run.scene))
            rig.prefs().setInt(recordKey(stageOfScene(next->scene)->stage - 1, Difficulty::Normal,
                                         RecordCode::ClearBadge),
                               c.stageBeforeNormalBadge);
        rig.open();
        SCOPED_TRACE(c.run.scene);
        EXPECT_EQ(rig.pressable("NextButton"), c.nextPressable);
        EXPECT_EQ(rig.shown("NextLock"), c.lockShown);
        EXPECT_EQ(rig.shown("NextHint"), *c.hint != 0);
        // The wording matters only when a hint is due; a hidden hint may hold any text here.
        if (*c.hint) {
            EXPECT_EQ(rig.text("NextHint"), c.hint);
        }
        // Leaving or repeating must work in every case, whatever the state of NEXT.
        EXPECT_TRUE(rig.pressable("RetryButton"));
        EXPECT_TRUE(rig.pressable("ExitButton"));
    }
}

namespace {

// Clicks a button and runs one frame so that its effect can be seen. A failed ASSERT_TRUE leaves
// only this helper, not the calling test, which goes on with the failure recorded. A disabled
// button does not fail the check.
void press(MenuRig& rig, const std::string& name) {
    Object* o = rig.any(name);
    ASSERT_TRUE(o && o->active() && o->get<Button>()) << name;
    o->get<Button>()->click();
    rig.frames(1);
}

}   // namespace

TEST(DifficultySelect, ADifficultyWithoutASongSaysSoAndItsPlayTakesNoPress) {
    struct Case {
        const char* stage;
        const char* pressed;
        const char* hint;   // "" for none: PLAY then starts the song
    };
    const Case cases[] = {
        {"Stage1", "EasyButton", ""},
        {"Stage1", "NormalButton", ""},
        {"Stage1", "HardButton", "HARD has no songs yet: choose EASY or NORMAL."},
        {"Stage7", "NormalButton", "This stage has no NORMAL song yet: play it on EASY."},
        {"Stage9", "NormalButton", "This stage has no NORMAL song yet: play it on EASY."},
        {"Stage9", "EasyButton", ""},
    };
    for (const Case& c : cases) {
        MenuRig rig;
        rig.scene(std::string(SceneNames::LevelSelect), buildLevelSelectScene);
        // The chosen stage reaches the scene through this static member, so it must be set before
        // start().
        ButtonController::ButtonName = c.stage;
        rig.start(std::string(SceneNames::LevelSelect));
        rig.frames(1);
        SCOPED_TRACE(std::string(c.stage) + " " + c.pressed);
        EXPECT_FALSE(rig.any("DifficultyHint")->active()) << "nothing chosen, nothing to say";
        press(rig, c.pressed);
        Object* hint = rig.any("DifficultyHint");
        EXPECT_EQ(hint->active(), *c.hint != 0);
        // Unlike on the result screen, the text is compared in every case, so a hidden hint must
        // be empty too.
        EXPECT_EQ(hint->get<Text>()->text(), c.hint);
        Object* play = rig.any("StartButton");
        const bool pressable = play->active() && play->get<Button>()->enabled();
        EXPECT_EQ(pressable, *c.hint == 0);
        if (pressable) {
            play->get<Button>()->click();
            rig.frames(1);
            // Two difficulties are enough here, since the only HARD row expects a hint and no
            // start. "Stage1" with "EasyButton" must lead to the scene that sceneOf gives for
            // Easy.
            EXPECT_EQ(rig.sceneName(),
                      std::string(*sceneOf(c.stage,
                                           std::string_view(c.pressed) == "EasyButton" ? Difficulty::Easy
                                                                                       : Difficulty::Normal)));
        }
    }
}

TEST(StageSelect, ALockedCoverSaysHowToOpenItAndTheBackButtonLeadsToTheTitle) {
    MenuRig rig;
    rig.scene(std::string(SceneNames::MusicSelect), buildMusicSelectScene);
    // An empty scene is enough as a target, because the test only checks the name of the scene
    // reached.
    rig.scene("Title", [](Scene&) {});
    rig.start(std::string(SceneNames::MusicSelect));
    rig.frames(1);
    EXPECT_FALSE(rig.any("LockHint")->active());
    // The cover is itself a button: pressing it must stay in this scene and only bring up the hint
    // that was hidden before.
    press(rig, "S5Lock");
    EXPECT_EQ(rig.sceneName(), "MusicSelect") << "a locked cover opens nothing";
    ASSERT_TRUE(rig.any("LockHint")->active());
    EXPECT_EQ(rig.any("LockHint")->get<Text>()->text(),
              "Stage 5 opens when stage 4 is cleared on Normal,\nor for this visit with a video (UNLOCK).");
    press(rig, "BackButton");
    EXPECT_EQ(rig.sceneName(), "Title");
}
