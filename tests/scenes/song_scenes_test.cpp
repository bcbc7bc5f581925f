// The game's song scenes as built from the song table: gauge, camera, blade and wall.
#include <gtest/gtest.h>

#include "judgement/clear_bar.h"
#include "judgement/miss_judge.h"
#include "judgement/score_counter.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "scenes/play_field.h"
#include "scenes/song_scenes.h"
#include "stage/stage_table.h"
#include "support/headless.h"

namespace {

// The builder captures its own copy of the song, because it runs from the engine and must not
// depend on the caller's reference. Registering and starting use the same name, which is what
// leads the engine to this builder.
TestEngine& songEngine(TestEngine& t, const SongScene& song) {
    t.scene(std::string(song.scene), [song](Scene& s) { buildSongScene(s, song); });
    t.start(std::string(song.scene));
    return t;
}

// The scene without its chart, for tests that launch their own cubes.
void silenceChart(TestEngine& t) {
    Scene& s = t.engine.scene();
    s.remove(*s.find("ChartRunner"));
    t.frames(1);
}

}  // namespace

TEST(SongScenes, EverySongSceneOfTheStageTableIsInTheSongTable) {
    int scenes = 0;
    for (const StageRow& row : stageRows()) {
        EXPECT_TRUE(songScene(row.easyScene)) << row.easyScene;
        ++scenes;
        if (!row.normalScene.empty()) {
            EXPECT_TRUE(songScene(row.normalScene)) << row.normalScene;
            ++scenes;
        }
    }
    // Each name from the stage rows was found above, so equal counts on both sides mean the song
    // table holds no extra entry, as long as the names differ. A row without a normal scene adds
    // one, not two.
    EXPECT_EQ(scenes, 15);
    EXPECT_EQ(songScenes().size(), 15u);
}

TEST(SongScenes, EachGaugeMaximumIsTheNumberOfCubesOfItsChart) {
    for (const SongScene& song : songScenes()) {
        TestEngine t;
        songEngine(t, song);
        const int cubes = chartCubeCount(song, t.engine.config().assetsRoot);
        EXPECT_GT(cubes, 0) << song.scene;
        const Slider* gauge = t.engine.scene().findFirst<Slider>();
        ASSERT_NE(gauge, nullptr) << song.scene;
        // The comparison is exact: a cube count of this size converts to float without rounding.
        EXPECT_EQ(gauge->maxValue(), static_cast<float>(cubes)) << song.scene;
        EXPECT_GT(gauge->maxValue(), gauge->minValue()) << song.scene;
        // Exactly one active "Canvas".
        int canvases = 0;
        for (const auto& o : t.engine.scene().objects())
            if (o->name() == "Canvas" && o->active()) ++canvases;
        EXPECT_EQ(canvases, 1) << song.scene;
    }
}

TEST(SongScenes, TheSwipeMappingLandsExactlyOnTheBladePlane) {
    TestEngine t;
    songEngine(t, *songScene("NewAge1"));
    const Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // Two corners, the centre and an off-centre point must all land on the same z. That works only
    // when the depth is measured along the view axis and not along the slanted ray through the
    // pixel.
    for (const Vector2 px : {Vector2(0, 0), Vector2(540, 960), Vector2(1080, 1920), Vector2(200, 1500)}) {
        const Vector3 w = cam->screenToWorld(Vector3(px.x, px.y, cam->nearClip() + PlayField::kSwipeDepth));
        EXPECT_NEAR(w.z, PlayField::kBladeZ, 1e-4f);
    }
    // Both grids sit inside the screen, in its middle.
    for (const Vector3 cell : {Vector3(-0.4211121f, 15.33333f, 55), Vector3(0.4200001f, 14.48708f, 55)}) {
        // On the 1080 by 1920 screen the limits come to x between 54 and 1026 and y between 384
        // and 1536.
        const Vector3 s = cam->worldToScreen(cell);
        EXPECT_GT(s.x, 0.05f * 1080);
        EXPECT_LT(s.x, 0.95f * 1080);
        EXPECT_GT(s.y, 0.2f * 1920);
        EXPECT_LT(s.y, 0.8f * 1920);
    }
}

TEST(SongScenes, ACubeLetThroughEntersTheWallAfterTheBladesReachAndBeforeItsRemoval) {
    for (float x : {-0.33333f, 0.0f, 0.4200001f}) {
        Capture cap;
        TestEngine t;
        songEngine(t, *songScene("NewAge1"));
        silenceChart(t);
        t.engine.scene().spawn(PlayField::musicCube(), Vector3(x, 15, 70), identityRotation());
        t.frames(60 * 5);
        // The count is static and the loop builds three scenes, so a 1 on each pass also needs the
        // count to begin again at zero.
        EXPECT_EQ(MissJudge::miss, 1) << x;
        EXPECT_TRUE(cap.events("hit").empty()) << x;
        int cubes = 0;
        for (const auto& o : t.engine.scene().objects())
            if (o->tag() == "Cube") ++cubes;
        EXPECT_EQ(cubes, 0);
    }
}

TEST(SongScenes, AWaitingBladeCutsAndCountsTheCubeThatReachesIt) {
    Capture cap;
    TestEngine t;
    songEngine(t, *songScene("NewAge1"));
    silenceChart(t);
    t.engine.scene().spawn(PlayField::musicCube(), Vector3(0, 15, 70), identityRotation());
    t.frames(150);   // 2.5 s: the blade waits less than its second in play
    Object* blade = t.engine.scene().find("Blade");
    // The blade is put in the cube's way directly, without a swipe: same x and y as the cube, at z
    // 55 while the cube comes from z 70. It must be there before the cube passes.
    blade->transform().setPosition(Vector3(0, 15, 55));
    blade->transform().setLocalScale(Vector3(0.6f, 0.05f, 0.05f));
    t.frames(60 * 2);
    EXPECT_EQ(MissJudge::miss, 0);
    // The one cube is the only source of points once the chart is gone, so 150 is the score of a
    // single cut.
    EXPECT_EQ(ScoreCounter::score, 150);
    ASSERT_EQ(cap.events("cut").size(), 1u);
}
