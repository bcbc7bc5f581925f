// The blade and the cut through real frames: readiness, one plane for a step, pieces, swipes.
#include <gtest/gtest.h>

#include <cmath>

#include "note_scene.h"
#include "slicing/line_rend.h"
#include "slicing/line_rend2.h"
#include "slicing/swipe.h"

using namespace note_test;

namespace {

// Puts the blade (the root) across the point, turned `angle` degrees about z, 1 unit long.
void placeBladeAt(Object& root, Vector3 at, float angleDegrees) {
    root.transform().setPosition(at);
    root.transform().setRotation(eulerDegrees(0, 0, angleDegrees));
    root.transform().setLocalScale(Vector3(1, 0.05f, 0.05f));
}

struct CutScene {
    Capture cap;
    TestEngine t{50};
    Blade blade{};
    std::vector<Ref<Object>> cubes;
};

}  // namespace

TEST(Cut, ACubeTouchedWithinItsFirstFifthOfASecondIsNotCutButALaterTouchIs) {
    CutScene c;
    c.t.scene("S", [&](Scene& s) {
        c.blade = buildBladeScene(s);
        c.cubes.push_back(s.spawn(musicCube(), Vector3(0, 0, 55), identityRotation()));
    });
    c.t.start("S");
    Object* cube = c.cubes[0].get();
    cube->get<CubeController>()->setEnabled(false);   // hold it on the blade plane
    cube->get<Body>()->setVelocity(Vector3(0, 0, 0));
    placeBladeAt(*c.blade.root, Vector3(0, 0, 55), 0);
    c.t.frames(3);   // touched at once: not ready, not cut
    EXPECT_TRUE(c.cubes[0]);
    EXPECT_TRUE(c.cap.events("cut").empty());
    // Park the blade, wait past 0.2 s, touch again.
    c.blade.root->transform().setPosition(BladeParking::kParking);
    c.t.frames(12);
    placeBladeAt(*c.blade.root, Vector3(0, 0, 55), 0);
    c.t.frames(2);
    EXPECT_FALSE(c.cubes[0]);
    ASSERT_EQ(c.cap.events("cut").size(), 1u);
    EXPECT_EQ(traceValue(c.cap.events("cut")[0], "pos_tris"), "12");   // the box cut at its middle
    EXPECT_EQ(traceValue(c.cap.events("cut")[0], "neg_tris"), "12");
}

TEST(Cut, TwoCubesInOneStepAreCutByTheSamePlaneAndThePiecesBehave) {
    CutScene c;
    c.t.scene("S", [&](Scene& s) {
        c.blade = buildBladeScene(s);
        for (float x : {-0.25f, 0.25f}) c.cubes.push_back(s.spawn(musicCube(), Vector3(x, 0, 55), identityRotation()));
    });
    c.t.start("S");
    for (auto& r : c.cubes) {
        r->get<CubeController>()->setEnabled(false);
        r->get<Body>()->setVelocity(Vector3(0, 0, 0));
        r->get<Body>()->setAngularVelocity(Vector3(0, 0, 2));
    }
    c.t.frames(15);   // ready
    // A swipe along x: the touching child's right axis is the root's y, so the plane is y = 0.02.
    placeBladeAt(*c.blade.root, Vector3(0, 0.02f, 55), 0);
    c.t.frames(1);
    const auto cuts = c.cap.events("cut");
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(traceValue(cuts[0], "step"), traceValue(cuts[1], "step"));
    // Both parked the blade only after every delivery of the step: the second was still cut.
    EXPECT_EQ(c.blade.root->transform().position(), BladeParking::kParking);
    std::vector<Object*> pieces;
    for (const auto& o : c.t.engine.scene().objects())
        if (o->name() == "cut obj") pieces.push_back(o.get());
    ASSERT_EQ(pieces.size(), 4u);
    for (Object* p : pieces) {
        EXPECT_EQ(p->tag(), "");
        EXPECT_EQ(p->get<BoxCollider>(), nullptr);
        EXPECT_FALSE(p->get<Body>()->useGravity());
        EXPECT_EQ(p->get<Body>()->angularVelocity(), Vector3(0, 0, 2));
        EXPECT_EQ(p->transform().localScale(), Vector3(kCubeSize));
        EXPECT_TRUE(p->get<MeshCut>()->attachedMesh);
    }
    // The positive piece of the first cube beside it, the other where it stood.
    EXPECT_EQ(pieces[0]->transform().position(), Vector3(-0.25f, 0, 55) + Vector3(0.1f, 0.1f, 0));
    EXPECT_NE(pieces[0]->get<CutMeshController>(), nullptr);
    EXPECT_NE(pieces[1]->get<CutMeshController2>(), nullptr);
    // Same plane for both: their positive pieces hold the same triangle count.
    EXPECT_EQ(traceValue(cuts[0], "pos_tris"), traceValue(cuts[1], "pos_tris"));
    c.t.frames(300);
    EXPECT_FALSE(c.cubes[0]);
    for (const auto& o : c.t.engine.scene().objects()) EXPECT_NE(o->name(), "cut obj");   // drifted away
}

TEST(Cut, ACutCubeIgnoresASecondCallBeforeItsRemoval) {
    CutScene c;
    c.t.scene("S", [&](Scene& s) {
        c.blade = buildBladeScene(s);
        c.cubes.push_back(s.spawn(musicCube(), Vector3(0, 0, 55), identityRotation()));
    });
    c.t.start("S");
    c.cubes[0]->get<CubeController>()->setEnabled(false);
    c.cubes[0]->get<Body>()->setVelocity(Vector3(0, 0, 0));
    c.t.frames(15);
    ASSERT_TRUE(c.cubes[0]);
    MeshCut* cut = c.cubes[0]->get<MeshCut>();
    cut->Cut(Plane{Vector3(1, 0, 0), 0});
    cut->Cut(Plane{Vector3(0, 1, 0), 0});
    EXPECT_EQ(c.cap.events("cut").size(), 1u);
    EXPECT_FALSE(c.cubes[0]->get<BoxCollider>()->enabled());   // nor can it reach the wall now
    // Bad planes change nothing and trace nothing.
    c.cubes.push_back(c.t.engine.scene().spawn(musicCube(), Vector3(5, 0, 55), identityRotation()));
    c.cubes[1]->get<CubeController>()->setEnabled(false);
    c.cubes[1]->get<Body>()->setVelocity(Vector3(0, 0, 0));
    c.t.frames(15);
    ASSERT_TRUE(c.cubes[1]);
    MeshCut* other = c.cubes[1]->get<MeshCut>();
    const float nan = std::nanf("");
    for (const Plane& p : {Plane{Vector3(0, 0, 0), 0}, Plane{Vector3(nan, 0, 0), 0}, Plane{Vector3(1, 0, 0), nan}})
        other->Cut(p);
    EXPECT_EQ(c.cap.events("cut").size(), 1u);
    EXPECT_FALSE(other->produced());
}

TEST(Swipe, GetAngleGivesTheDirectionInDegrees) {
    const Vector2 o(0, 0);
    EXPECT_FLOAT_EQ(GetAngle(o, Vector2(1, 0)), 0);
    EXPECT_FLOAT_EQ(GetAngle(o, Vector2(0, 1)), 90);
    EXPECT_FLOAT_EQ(GetAngle(o, Vector2(-1, 0)), 180);
    EXPECT_FLOAT_EQ(GetAngle(o, Vector2(0, -1)), 270);
    const float justUnder = GetAngle(o, Vector2(1, -0.01f));
    EXPECT_GT(justUnder, 359);
    EXPECT_LE(justUnder, 360);
}

TEST(Swipe, LineRend1ShowsTheBladeLiveAndCutsAlongTheSwipeAtTheRelease) {
    CutScene c;
    c.t.scene("S", [&](Scene& s) {
        c.blade = buildBladeScene(s);
        c.cubes.push_back(s.spawn(musicCube(), Vector3(0.1f, 0, 55), identityRotation()));
    });
    c.t.start("S");
    Object* cube = c.cubes[0].get();
    cube->get<CubeController>()->setEnabled(false);
    cube->get<Body>()->setVelocity(Vector3(0, 0, 0));
    c.t.frames(15);
    Pointer& p = pointerOf(c.t.engine);
    const Vector2 from = screenOf(Vector3(-0.6f, 0.03f, 55)), to = screenOf(Vector3(0.6f, 0.03f, 55));
    p.queuePress(from);
    c.t.frames(1);
    // The press frame: a blade of length 0 at the press point, its collider off.
    EXPECT_NEAR(c.blade.root->transform().position().x, -0.6f, 1e-3f);
    EXPECT_NEAR(c.blade.root->transform().localScale().x, 0, 1e-5f);
    EXPECT_FALSE(c.blade.touch->get<BoxCollider>()->enabled());
    for (int i = 1; i <= 4; ++i) {
        p.queueMove(from + (to - from) * (static_cast<float>(i) / 4));
        c.t.frames(1);
    }
    EXPECT_NEAR(c.blade.root->transform().localScale().x, 1.2f, 1e-3f);   // spans press to pointer
    EXPECT_TRUE(c.cubes[0]);   // not yet: the collider is off while held
    p.queueRelease(to);
    c.t.frames(2);
    EXPECT_FALSE(c.cubes[0]);
    ASSERT_EQ(c.cap.events("cut").size(), 1u);
    // Cut along the swipe (the plane y = 0.03): the upper piece is the positive one.
    EXPECT_TRUE(c.blade.touch->get<BoxCollider>()->enabled());
}

TEST(Swipe, AMissedReleaseOrEndSwipeLeavesTheNextSwipeWorking) {
    CutScene c;
    LineRend1* swipe = nullptr;
    c.t.scene("S", [&](Scene& s) { c.blade = buildBladeScene(s); });
    c.t.start("S");
    swipe = c.t.engine.scene().find("Canvas")->get<LineRend1>();
    Pointer& p = pointerOf(c.t.engine);
    const Vector2 a = screenOf(Vector3(-0.3f, 0, 55)), b = screenOf(Vector3(0.3f, 0, 55));
    // A release while switched off (as the pause does between its own press and release).
    p.queuePress(a);
    c.t.frames(1);
    swipe->setEnabled(false);
    p.queueRelease(a);
    c.t.frames(1);
    swipe->setEnabled(true);
    EXPECT_FALSE(c.blade.touch->get<BoxCollider>()->enabled());   // the missed release
    p.queuePress(a);
    c.t.frames(1);
    p.queueMove(b);
    c.t.frames(1);
    EXPECT_NEAR(c.blade.root->transform().localScale().x, 0.6f, 1e-3f);   // a press resets x
    p.queueRelease(b);
    c.t.frames(1);
    // endSwipe() does what a release does.
    p.queuePress(a);
    c.t.frames(1);
    swipe->endSwipe();
    EXPECT_TRUE(c.blade.touch->get<BoxCollider>()->enabled());
    EXPECT_TRUE(swipe->myPoint.empty());
    EXPECT_EQ(swipe->x, 0);
}

TEST(Swipe, LineRendSpawnsAThinCopyThatLivesUntilTheNextPress) {
    Capture cap;
    TestEngine t(60);
    const Prefab bladeCopy("BladeCopy", [](Object&) {});
    t.scene("S", [&](Scene& s) {
        buildBladeScene(s);
        s.find("Canvas")->get<LineRend1>()->setEnabled(false);
        s.createObject("Swiper").add<LineRend>().Cylinder = bladeCopy;
        s.createObject("Swiper2").add<LineRend2>();
    });
    t.start("S");
    Pointer& p = pointerOf(t.engine);
    p.queueRelease(screenOf(Vector3(0, 0, 55)));   // a release without a press places nothing
    t.frames(1);
    EXPECT_EQ(t.engine.scene().find("BladeCopy"), nullptr);
    p.queuePress(screenOf(Vector3(-0.5f, 0, 55)));
    t.frames(1);
    p.queueRelease(screenOf(Vector3(0, 0.5f, 55)));
    t.frames(1);
    Object* copy = t.engine.scene().find("BladeCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->transform().localScale().y, 0.0005f, 1e-7f);
    EXPECT_NE(copy->get<LineController>(), nullptr);
    bool angleLogged = false;
    for (const auto& l : cap.log())
        if (l == "45") angleLogged = true;
    EXPECT_TRUE(angleLogged);
    t.frames(3);
    EXPECT_NE(t.engine.scene().find("BladeCopy"), nullptr);
    p.queuePress(screenOf(Vector3(0, 0, 55)));
    t.frames(1);
    EXPECT_EQ(t.engine.scene().find("BladeCopy"), nullptr);
}

TEST(Swipe, ATapGivesABladeOfLengthZeroAtTheTapPoint) {
    const Swipe::BladePose pose = Swipe::bladeBetween(Vector3(1, 2, 55), Vector3(1, 2, 55), 0.05f);
    EXPECT_EQ(pose.scale, Vector3(0, 0.05f, 0.05f));
    EXPECT_EQ(pose.centre, Vector3(1, 2, 55));
}

// An empty swipe and then a good one 0.8 s later: the second blade gets its own full second, counted
// from its own placement, not the rest of the first one's.
TEST(Swipe, EachPlacementGivesTheBladeAFullSecondInPlay) {
    CutScene c;
    c.t.scene("S", [&](Scene& s) { c.blade = buildBladeScene(s); });
    c.t.start("S");
    BladeParking* parking = c.blade.touch->get<BladeParking>();
    ASSERT_NE(parking, nullptr);
    Pointer& p = pointerOf(c.t.engine);
    auto swipe = [&](float y) {
        p.queuePress(screenOf(Vector3(-0.3f, y, 55)));
        c.t.frames(1);
        p.queueMove(screenOf(Vector3(0.3f, y, 55)));
        c.t.frames(1);
        p.queueRelease(screenOf(Vector3(0.3f, y, 55)));
        c.t.frames(1);
    };
    auto inPlay = [&] { return c.blade.root->transform().position().x < BladeParking::kInPlayBelowX; };
    swipe(0);
    c.t.frames(40);   // 0.8 s at 50 frames a second
    ASSERT_TRUE(inPlay());
    swipe(0.1f);
    EXPECT_LT(parking->DeleteTime, 0.05f);
    c.t.frames(42);   // 0.86 s after the second placement: 1.7 s after the first
    EXPECT_TRUE(inPlay());
    c.t.frames(10);   // past its own second
    EXPECT_FALSE(inPlay());
}
