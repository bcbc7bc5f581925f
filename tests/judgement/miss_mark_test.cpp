// What a player sees of a miss: the flash at the missed ring and the broken combo, through real wall
// entries of the song fixture.
#include <gtest/gtest.h>

#include "scenes/play_field.h"
#include "song_fixture.h"

using namespace judgement_test;

namespace {

int flashesIn(Engine& e) {
    int n = 0;
    for (const auto& o : e.scene().objects())
        if (o->name() == "MissFlash" && !o->removalPending()) ++n;
    return n;
}

}   // namespace

TEST(MissMark, AMissFlashesAtItsCellAndWritesTheComboItBroke) {
    struct Case {
        const char* name;
        std::map<int, std::string> plan;
        const char* shown;
        int flashes;
    };
    const Case cases[] = {
        {"seven hits, then a miss", sequence("HHHHHHHM"), "BREAK 7", 1},
        {"a miss with no combo", sequence("M"), "MISS", 1},
        {"a chord of two missed in one step", {{1, "H"}, {2, "H"}, {3, "H"}, {4, "MM"}}, "BREAK 3", 2},
        {"hits only", sequence("HHH"), "<hidden>", 0},
    };
    for (const Case& c : cases) {
        Capture cap;
        TestEngine t(64);
        settings() = SongSettings{};
        settings().plan = c.plan;
        settings().missFlash = PlayField::missFlash();
        t.scene("NewAge1", buildSong);
        t.start("NewAge1");
        // Until the last planned step has run and its entries were delivered (64 fps, 0.02 s steps).
        const int lastStep = c.plan.rbegin()->first;
        t.framesUntil([&] { return t.engine.scene().find("Driver")->get<CubeDriver>()->step > lastStep; });
        EXPECT_EQ(textOf(t.engine, "BreakText"), c.shown) << c.name;
        EXPECT_EQ(flashesIn(t.engine), c.flashes) << c.name;
        int spawned = 0;
        for (const std::string& l : cap.events("spawn"))
            if (traceValue(l, "prefab") == "MissFlash") {
                ++spawned;
                // On the blade plane, at the missed cube's x and y.
                EXPECT_EQ(traceValue(l, "x"), "0.00000") << c.name;
                EXPECT_EQ(traceValue(l, "z"), "55.00000") << c.name;
            }
        EXPECT_EQ(spawned, c.flashes) << c.name;
        EXPECT_EQ(MissJudge::miss, c.flashes) << c.name << ": the count is MissJudge's alone";
        // Both go in real time: the flash within 0.35 s, the text within 0.8 s.
        t.frames(64 * 9 / 10);
        EXPECT_EQ(flashesIn(t.engine), 0) << c.name;
        EXPECT_EQ(textOf(t.engine, "BreakText"), "<hidden>") << c.name;
    }
}

TEST(MissMark, TheMarksFadeWhileTheGameIsPaused) {
    TestEngine t(64);
    settings() = SongSettings{};
    settings().plan = sequence("HHM");
    settings().missFlash = PlayField::missFlash();
    t.scene("NewAge1", buildSong);
    t.start("NewAge1");
    t.framesUntil([&] { return t.engine.scene().find("BreakText") != nullptr; });
    t.engine.setTimeScale(0);
    t.frames(64);
    EXPECT_EQ(flashesIn(t.engine), 0);
    EXPECT_EQ(textOf(t.engine, "BreakText"), "<hidden>");
}
