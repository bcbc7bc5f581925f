// Hits, misses, the combo display and the clear gauge through real trigger entries.
#include <gtest/gtest.h>

#include "song_fixture.h"

using namespace judgement_test;

namespace {

// Feeds plans of hits and misses to the fixture's blade and wall and compares the counters, the
// display texts, the gauge and the trace with expected values. runSong puts the plan and gauge
// maximum into settings(), which buildSong reads when the scene is built, then runs enough frames
// for the whole plan. The counts are static members of ScoreCounter, MissJudge and ClearBar, so
// tests read them without finding an object, and engines in one process share them. Tests that
// need to pause the run or drop the links set up the engine themselves.
struct CountCase {
    const char* name;
    std::string events;          // one per fixed step: H hit, M miss, B/W another tag at blade/wall
    int score, combo, finalcombo, miss;
    bool comboShown;
    const char* comboText;       // the display's text ("" = never written)
    const char* scoreText;
};

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// The clip keeps its default of 60 s, so the song does not end during these runs and the counts
// are read while its scene is still loaded.
void runSong(TestEngine& t, const std::string& events, float gaugeMax = 100) {
    settings() = SongSettings{};
    settings().plan = sequence(events);
    settings().gaugeMax = gaugeMax;
    t.scene("NewAge1", buildSong);
    t.start("NewAge1");
    // At 50 fixed steps to 64 frames an event needs about 1.3 frames; 133 events get 276 frames,
    // or 215 steps.
    t.frames(static_cast<int>(events.size()) * 2 + 10);   // 64 fps: every step has run
}

}  // namespace

// combo is the streak at the end and finalcombo the longest one: twelve hits, a miss and five hits
// give 5 and 12. The display appears at a streak of 10 and a miss hides it without clearing its
// text, so that case still holds "12".
TEST(Counting, SequencesOfHitsAndMissesGiveTheRunsCounts) {
    const CountCase cases[] = {
        {"nine hits", repeat('H', 9), 1350, 9, 9, 0, false, "", "1350"},
        {"the tenth hit shows the combo", repeat('H', 10), 1500, 10, 10, 0, true, "10", "1500"},
        {"hit miss hit", "HMH", 300, 1, 1, 1, false, "", "300"},
        {"twelve, a miss, five", repeat('H', 12) + "M" + repeat('H', 5), 2550, 5, 12, 1, false, "12", "2550"},
        {"a miss at combo 0", "M", 0, 0, 0, 1, false, "", "Score"},
        {"other tags count nothing", "BWBW", 0, 0, 0, 0, false, "", "Score"},
        {"no hit leaves the scene's text", "", 0, 0, 0, 0, false, "", "Score"},
    };
    for (const auto& c : cases) {
        Capture cap;
        TestEngine t(64);
        runSong(t, c.events);
        EXPECT_EQ(ScoreCounter::score, c.score) << c.name;
        EXPECT_EQ(ScoreCounter::combo, c.combo) << c.name;
        EXPECT_EQ(ScoreCounter::finalcombo, c.finalcombo) << c.name;
        EXPECT_EQ(MissJudge::miss, c.miss) << c.name;
        // find skips hidden objects, so a null result means that the display is not shown.
        EXPECT_EQ(t.engine.scene().find("ComboText") != nullptr, c.comboShown) << c.name;
        Object* comboObj = nullptr;
        // Walks the full object list instead, because the text has to be read even when the
        // display is hidden.
        for (const auto& o : t.engine.scene().objects())
            if (o->name() == "ComboText") comboObj = o.get();
        ASSERT_NE(comboObj, nullptr);
        EXPECT_EQ(comboObj->get<Text>()->text(), c.comboText) << c.name;
        EXPECT_EQ(textOf(t.engine, "ScoreText"), c.scoreText) << c.name;
        // One trace line per counted event, with the new values.
        const auto hits = cap.events("hit");
        const auto misses = cap.events("miss");
        // Dividing by the 150 points of a hit recovers the number of hits: 2550 makes 17 trace
        // lines.
        EXPECT_EQ(static_cast<int>(hits.size()), c.score / 150) << c.name;
        EXPECT_EQ(static_cast<int>(misses.size()), c.miss) << c.name;
        // back() on an empty vector is undefined, and several cases have no hits or no misses.
        if (!hits.empty()) {
            EXPECT_EQ(traceValue(hits.back(), "score"), std::to_string(c.score)) << c.name;
        }
        if (!misses.empty()) {
            EXPECT_EQ(traceValue(misses.back(), "miss"), std::to_string(c.miss)) << c.name;
        }
    }
}

TEST(Counting, HitsPlayTheHitSoundAndMissesTheMissSound) {
    TestEngine t(64);
    runSong(t, "HM");
    Object* blade = t.engine.scene().find("Blade");
    Object* wall = t.engine.scene().find("Wall");
    EXPECT_GT(blade->get<AudioSource>()->position(), 0);
    EXPECT_GT(wall->get<AudioSource>()->position(), 0);
    TestEngine quiet(64);
    // Boxes with the other tag enter the same triggers; a position still at 0 shows that neither
    // sound was started.
    runSong(quiet, "BW");
    EXPECT_EQ(quiet.engine.scene().find("Blade")->get<AudioSource>()->position(), 0);
    EXPECT_EQ(quiet.engine.scene().find("Wall")->get<AudioSource>()->position(), 0);
}

// The gauge turns green with state 1 from 70 percent and yellow with state 2 at the maximum. With
// a maximum of 33 the border lies at 23.1, so 23 hits stay white and 24 turn green.
TEST(Gauge, TheFillAndClearFollowTheHitsAgainstTheMaximum) {
    struct GaugeCase { float maximum; int hits; Color32 colour; int clear; };
    const Color32 white{255, 255, 255, 255}, green{0, 255, 0, 255}, yellow{255, 255, 0, 255};
    const GaugeCase cases[] = {
        {100, 69, white, 0}, {100, 70, green, 1}, {100, 99, green, 1}, {100, 100, yellow, 2},
        {100, 130, yellow, 2}, {33, 23, white, 0}, {33, 24, green, 1},
        {0, 0, white, 0}, {0, 5, white, 0},   // no maximum: never cleared, never full
    };
    for (const auto& c : cases) {
        TestEngine t(64);
        runSong(t, repeat('H', c.hits) + "MMM", c.maximum);   // misses never lower it
        const Object* fill = nullptr;
        for (const auto& o : t.engine.scene().objects())
            if (o->name() == "Fill") fill = o.get();
        EXPECT_EQ(ClearBar::clear, c.clear) << c.maximum << " / " << c.hits;
        EXPECT_EQ(fill->get<Image>()->color(), c.colour) << c.maximum << " / " << c.hits;
        // hp counts hits without a cap: 130 hits on a maximum of 100 give 130, and a maximum of 0
        // still lets it rise to 5.
        EXPECT_FLOAT_EQ(ClearBar::hp, static_cast<float>(c.hits));
    }
}

// Sets up its own run, since runSong would play the plan to its end before the pause.
TEST(Gauge, NothingMovesWhileTheTimeScaleIsZero) {
    TestEngine t(64);
    settings() = SongSettings{};
    settings().plan = sequence(repeat('H', 80));
    t.scene("NewAge1", buildSong);
    t.start("NewAge1");
    // 20 frames cover about 15 of the 80 steps, so the pause falls in the middle of the hits.
    t.frames(20);
    const int score = ScoreCounter::score;
    const float hp = ClearBar::hp;
    t.engine.setTimeScale(0);
    t.frames(200);
    EXPECT_EQ(ScoreCounter::score, score);
    EXPECT_EQ(ClearBar::hp, hp);
    t.engine.setTimeScale(1);
    // Another 200 frames give about 156 steps, more than the remaining hits need.
    t.frames(200);
    EXPECT_EQ(ScoreCounter::score, 80 * 150);   // no hit lost or doubled
}

TEST(Gauge, TheJudgementDisplayHidesOnCreationAndJudgeShowsItCleared_orNot) {
    TestEngine t(64);
    runSong(t, "");
    // The fixture creates this object visible, so it is the ClearBar that has hidden it by now.
    EXPECT_EQ(t.engine.scene().find("Judge"), nullptr);
    ClearBar::Judge();
    EXPECT_NE(t.engine.scene().find("Judge"), nullptr);
    EXPECT_EQ(ClearBar::clear, 0);
}

// Judge is static and can be called at any time, so the display it keeps in jud must turn empty
// when the object is removed, and stay harmless after the engine is destroyed.
TEST(Gauge, JudgeAfterItsSceneIsGoneDoesNothing) {
    {
        TestEngine t(64);
        runSong(t, "");
        t.scene("Empty", [](Scene&) {});
        t.engine.loadScene("Empty");
        t.frames(1);
        ClearBar::Judge();   // the display was removed with its scene
        EXPECT_FALSE(ClearBar::jud);
    }
    ClearBar::Judge();       // and its engine is gone
}

TEST(Links, EmptyLinksCrashNothing) {
    settings() = SongSettings{};
    settings().plan = sequence("HHMH");
    settings().noLinks = true;
    TestEngine t(64);
    t.scene("NewAge1", buildSong);
    t.start("NewAge1");
    t.frames(30);
    EXPECT_EQ(ScoreCounter::score, 0);   // no ScoreCounter linked: no points
    EXPECT_EQ(MissJudge::miss, 1);
    // The three hits still raise hp with no slider or fill linked, and the miss is counted without
    // a combo display.
    EXPECT_FLOAT_EQ(ClearBar::hp, 3);
}
