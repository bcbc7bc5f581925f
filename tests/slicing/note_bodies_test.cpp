// The note components through real fixed steps: drive, lifetimes, colours, bursts, parking, pieces.
#include <gtest/gtest.h>

#include "note_scene.h"

using namespace note_test;

namespace {

// Records, per fixed step, the cube's z as the step began and whether it was marked for removal.
struct StepRecord {
    float z;
    // Already true in the step that decides the removal, because the probe runs after the
    // controller within that step.
    bool removing;
    Vector3 velocity;
};

}  // namespace

// At 0.02 s a step the cube covers 0.101 units, so from z = 70 it needs about 152 steps to pass
// 54.65; 200 frames leave room for that.
TEST(CubeDrive, MovesAtMinusFivePointZeroFiveAndGoesInTheFirstStepThatStartsBelowTheLimit) {
    TestEngine t(50);
    std::vector<StepRecord> steps;
    const Prefab cube("MusicCube", [&](Object& root) {
        musicCube().build(root);
        Probe& p = root.add<Probe>();   // after CubeController: sees the z it read and its verdict
        p.fixed = [&steps](Probe& self) {
            steps.push_back({self.transform().position().z, self.object().removalPending(),
                             self.getComponent<Body>()->velocity()});
        };
    });
    t.scene("S", [&](Scene& s) { s.spawn(cube, Vector3(0, 0, 70), identityRotation()); });
    t.start("S");
    t.frames(200);
    ASSERT_GT(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps[1].velocity.z, -5.05f);   // from the first step on
    EXPECT_FLOAT_EQ(steps[100].velocity.z, -5.05f);
    std::size_t removedAt = 0;
    // Stops at the first marked record. removedAt counts from 1, so that 0 can mean the cube was
    // never marked.
    for (std::size_t i = 0; i < steps.size() && !removedAt; ++i) {
        EXPECT_EQ(steps[i].removing, steps[i].z < 54.65f) << "step " << i + 1;
        if (steps[i].removing) removedAt = i + 1;
    }
    ASSERT_GT(removedAt, 0u);
    // The marked record has index removedAt - 1, so this is the one before it: the last step that
    // still began at or above the limit.
    EXPECT_GE(steps[removedAt - 2].z, 54.65f);
    EXPECT_EQ(removedAt, steps.size());   // gone at the end of that frame
}

// The blade's one-second timer runs only while the blade is in play, left of x = 99.
TEST(Timers, TheBladeTimerRunsOnlyLeftOfNinetyNine) {
    // 99 itself already counts as out of play, so the bound is strict; 98.99 lies just inside it.
    const struct {
        float x;
        bool parks;
    } cases[] = {{98.99f, true}, {99.0f, false}, {150.0f, false}};
    for (const auto& c : cases) {
        TestEngine t(50);
        Ref<Object> blade;
        t.scene("S", [&](Scene& s) {
            Blade b = buildBladeScene(s);
            // buildBladeScene leaves the blade at the parking position. Without this move the
            // comparison below would hold whether or not the timer had run.
            b.root->transform().setPosition(Vector3(c.x, 0, 55));
            blade = b.root->ref();
        });
        t.start("S");
        t.frames(60);   // 1.2 s
        EXPECT_EQ(blade->transform().position() == BladeParking::kParking, c.parks) << "x = " << c.x;
    }
}

// A cube takes a cut 0.2 s of game time after its creation, not before.
TEST(Timers, ACubeIsReadyForTheBladeAfterAFifthOfASecond) {
    TestEngine t(50);
    Ref<Object> cube;
    t.scene("S", [&](Scene& s) { cube = s.spawn(musicCube(), Vector3(0, 0, 70), identityRotation()); });
    t.start("S");
    // Checks nine steps and then eleven. The tenth, where the summed time is about 0.2 s and
    // rounding could tip it either way, is left out on purpose.
    t.frames(9);   // 0.18 s
    ASSERT_TRUE(cube);
    EXPECT_FALSE(cube->get<MeshCut>()->coliBool);
    t.frames(2);   // 0.22 s
    EXPECT_TRUE(cube->get<MeshCut>()->coliBool);
}

// Pins each timer to the exact step in which it fires. The frame counts add up to 50, 51, 75, 76,
// 125, 126, 150 and 151, so each change is checked one step before and in its own step. Summing
// time in another way or precision can shift these by a step.
TEST(Timers, ChangeAtTheStepsFloatAccumulationGives) {
    TestEngine t(50);   // one step a frame
    Material yellow, red, own;
    yellow.color = Color32{255, 255, 0, 255};
    red.color = Color32{255, 0, 0, 255};
    own.color = Color32{10, 10, 10, 255};
    Ref<Object> flame, painted, blade;
    t.scene("S", [&](Scene& s) {
        Object& f = s.createObject("Flame");
        f.add<FlameController>();
        flame = f.ref();
        Object& c = s.createObject("Painted");
        c.add<Renderer>().setMaterial(own);
        ColorChange& cc = c.add<ColorChange>();
        cc.yellow = yellow;
        cc.red = red;
        painted = c.ref();
        Blade b = buildBladeScene(s);
        b.root->transform().setPosition(Vector3(98, 0, 55));   // in play: its timer runs
        blade = b.root->ref();
    });
    t.start("S");
    auto colour = [&] { return painted->get<Renderer>()->material()->color; };
    t.frames(50);
    EXPECT_FLOAT_EQ(blade->transform().position().x, 98);   // 0.02f x 50 = 0.9999996 < 1
    t.frames(1);
    EXPECT_EQ(blade->transform().position(), BladeParking::kParking);   // parked in its 51st step
    // 51 + 24 = 75 steps, nominally 1.5 s, and the object still has its own colour; the change
    // shows one step later.
    t.frames(24);
    EXPECT_EQ(colour(), own.color);
    t.frames(1);
    EXPECT_EQ(colour(), yellow.color);   // from the 76th step
    t.frames(49);
    EXPECT_EQ(colour(), yellow.color);
    t.frames(1);
    EXPECT_EQ(colour(), red.color);      // from the 126th step
    // 126 + 24 = 150 steps, nominally 3 s, and the flame is still there.
    t.frames(24);
    EXPECT_TRUE(flame);
    t.frames(1);
    EXPECT_FALSE(flame);                 // removed in its 151st step
}

TEST(Timers, TimeScaleZeroFreezesEverything) {
    TestEngine t(50);
    Ref<Object> flame, cube;
    t.scene("S", [&](Scene& s) {
        Object& f = s.createObject("Flame");
        f.add<FlameController>();
        flame = f.ref();
        cube = s.spawn(musicCube(), Vector3(0, 0, 70), identityRotation());
    });
    t.start("S");
    // Ten running steps first, so that the frozen timer and position differ from their starting
    // values.
    t.frames(10);
    const Vector3 at = cube->transform().position();
    t.engine.setTimeScale(0);
    // 500 frames would be 10 s at normal speed, well past the flame's 151 steps and the cube's way
    // down to its limit, so a timer or drive that still ran would show.
    t.frames(500);
    EXPECT_TRUE(flame);
    EXPECT_EQ(cube->transform().position(), at);
    // The timer holds the ten steps from before the freeze, 0.2 s, and nothing from the 500 frames
    // after it.
    EXPECT_FLOAT_EQ(flame->get<FlameController>()->x, 10 * 0.02f);
}

TEST(Effect, FiresOnBeamOnly) {
    TestEngine t(50);
    int bursts = 0;
    // The prefab's build function runs for each spawn, so the counter counts bursts.
    const Prefab burst("Burst", [&](Object&) { ++bursts; });
    t.scene("S", [&](Scene& s) {
        Object& target = s.createObject("Target");
        target.transform().setPosition(Vector3(0, 0, 55));
        target.add<BoxCollider>().setTrigger(true);
        target.add<Effect>().particle = burst;
        // All three overlap the target from the start. "beam" shows that the tag match is
        // case-sensitive, and "Cube" that another tag does nothing.
        for (const char* tag : {"Beam", "Cube", "beam"}) {
            Object& o = s.createObject(tag);
            o.setTag(tag);
            o.transform().setPosition(Vector3(0, 0, 55));
            o.add<BoxCollider>();
        }
    });
    Capture cap;
    t.start("S");
    t.frames(3);
    // Three frames with the Beam object in place still give a single burst, so it is not repeated
    // each step.
    EXPECT_EQ(bursts, 1);
    ASSERT_EQ(cap.events("spawn").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("spawn")[0], "prefab"), "Burst");
}

TEST(Parent, SpawnsItsChildAtTheWorldOriginAndKeepsThatPose) {
    TestEngine t(50);
    const Prefab col("Col", [](Object&) {});
    t.scene("S", [&](Scene& s) {
        // The holder is moved and turned, so a child placed at its local origin would sit at (3,
        // 4, 5) in the world and fail the check below.
        const Prefab holder("Holder", [&](Object& root) { root.add<Parent>().Col = col; });
        s.spawn(holder, Vector3(3, 4, 5), eulerDegrees(0, 30, 0));
    });
    t.start("S");
    Object* child = t.engine.scene().find("Col");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->transform().parent(), t.engine.scene().find("Holder"));
    // A small tolerance, because the child's world position is worked out through the holder's
    // rotation and offset and may not come back as an exact zero.
    EXPECT_LT(glm::length(child->transform().position()), 1e-5f);
}

TEST(Pieces, DriftApartAndGoOnceAStepStartsBeyondTwoHundred) {
    TestEngine t(50);
    std::vector<Vector3> positive, negative;
    t.scene("S", [&](Scene& s) {
        for (int sign : {1, -1}) {
            Object& piece = s.createObject(sign > 0 ? "Plus" : "Minus");
            // One unit inside the limit on either side, so both pieces cross it within the 100
            // frames.
            piece.transform().setPosition(Vector3(static_cast<float>(sign) * 199.0f, 0, 60));
            Body& b = piece.add<Body>();
            // With gravity off, the change in y checked below comes from the controllers alone.
            b.setUseGravity(false);
            if (sign > 0) piece.add<CutMeshController>();
            else piece.add<CutMeshController2>();
            Probe& p = piece.add<Probe>();
            auto* out = sign > 0 ? &positive : &negative;
            // Captures the pointer by value: out is local to this loop pass, while the probe calls
            // the function in later steps.
            p.fixed = [out](Probe& self) { out->push_back(self.transform().position()); };
        }
    });
    t.start("S");
    t.frames(100);
    ASSERT_GE(positive.size(), 2u);
    EXPECT_GT(positive[1].x, positive[0].x);
    EXPECT_GT(positive[1].y, positive[0].y);
    EXPECT_LT(negative[1].x, negative[0].x);
    EXPECT_LT(negative[1].y, negative[0].y);
    EXPECT_EQ(positive[1].z, 60.0f);
    // Each is gone after the first step that began outside the square, and not before.
    EXPECT_GT(positive.back().x, 200.0f);
    // The probe still records the step in which the controller gives the piece up, so the last
    // record lies beyond 200 and the one before it must not.
    EXPECT_LE(positive[positive.size() - 2].x, 200.0f);
    EXPECT_EQ(t.engine.scene().find("Plus"), nullptr);
    EXPECT_EQ(t.engine.scene().find("Minus"), nullptr);
}

TEST(Pieces, AtExactlyTwoHundredAPieceStays) {
    TestEngine t(50);
    t.scene("S", [&](Scene& s) {
        Object& piece = s.createObject("Edge");
        // Puts x on the upper bound and y on the lower one, so that a check including 200 itself
        // would fail on either axis.
        piece.transform().setPosition(Vector3(200, -200, 0));
        piece.add<CutMeshController>();   // no body: nothing moves it
    });
    t.start("S");
    t.frames(5);
    EXPECT_NE(t.engine.scene().find("Edge"), nullptr);
}
