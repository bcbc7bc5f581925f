// Bodies: semi-implicit Euler per fixed step, forces for one step, gravity, drag and spin.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/body.h"
#include "platform/physics/physics_world.h"
#include "support/headless.h"

namespace {

// 50 frames a second: exactly one fixed step per frame.
constexpr double kStepRate = 50;
constexpr float kDt = Engine::kFixedStep;

void expectNear(Vector3 a, Vector3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A body whose probe adds `force` in every fixed step, as the game's drives do.
struct Pushed {
    TestEngine t{kStepRate};
    Body* body = nullptr;
    Object* object = nullptr;

    Pushed(Vector3 start, std::function<void(Body&)> setup, std::function<Vector3(Body&)> force) {
        t.scene("S", [&](Scene& s) {
            Object& o = s.createObject("Cube");
            o.transform().setPosition(start);
            body = &o.add<Body>();
            setup(*body);
            Probe& p = o.add<Probe>();
            p.fixed = [force, b = body](Probe&) { b->addForce(force(*b)); };
            object = &o;
        });
        t.start("S");
    }
};

}  // namespace

TEST(Bodies, AConstantForceMovesABodyStepByStepAsSemiImplicitEuler) {
    const Vector3 start(1, 2, 70), force(3, 0, -4), gravity(0, -9.81f, 0);
    const float mass = 2, drag = 0.5f;
    Pushed p(start, [&](Body& b) { b.setMass(mass); b.setDrag(drag); }, [&](Body&) { return force; });

    // The same float operations in the same order, so the expectation is exact to the bit.
    Vector3 v(0), x = start;
    for (int step = 1; step <= 40; ++step) {
        p.t.frames(1);
        ASSERT_EQ(p.t.engine.sceneSteps(), static_cast<std::uint64_t>(step));
        Vector3 a = force / mass;
        a += gravity;
        v += a * kDt;
        v *= 1.0f / (1.0f + drag * kDt);
        x = x + v * kDt;
        ASSERT_EQ(p.body->velocity(), v) << "step " << step;
        ASSERT_EQ(p.object->transform().position(), x) << "step " << step;
    }
}

TEST(Bodies, WithoutDragTheNewVelocityMovesTheBody) {
    // Semi-implicit Euler from rest: after n steps x = a dt^2 n (n + 1) / 2 (explicit Euler would give
    // n (n - 1) / 2), so the first step already moves the body.
    const Vector3 force(0, 0, -10);
    Pushed p(Vector3(0), [](Body& b) { b.setUseGravity(false); }, [&](Body&) { return force; });
    for (int n : {1, 2, 25}) {
        while (p.t.engine.sceneSteps() < static_cast<std::uint64_t>(n)) p.t.frames(1);
        const float expected = -10.0f * kDt * kDt * static_cast<float>(n * (n + 1)) / 2.0f;
        EXPECT_NEAR(p.object->transform().position().z, expected, 1e-5f) << n;
        EXPECT_NEAR(p.body->velocity().z, -10.0f * kDt * static_cast<float>(n), 1e-5f) << n;
    }
}

TEST(Bodies, TheNoteDriveSettlesAtItsSpeedInOneStepForMassTwo) {
    // The music cube's drive: 100 (target - v) plus the target itself; with mass 2 and 0.02 s the gain
    // is exactly 1, so the first step lands on 1.01 x target.
    const Vector3 target(0, 0, -5);
    Pushed p(Vector3(0, 0, 70), [](Body& b) { b.setMass(2); b.setUseGravity(false); },
             [&](Body& b) { return 100.0f * (target - b.velocity()) + target; });
    for (int i = 0; i < 10; ++i) {
        p.t.frames(1);
        expectNear(p.body->velocity(), Vector3(0, 0, -5.05f), 1e-5f);
    }
    EXPECT_NEAR(p.object->transform().position().z, 70.0f - 10 * 5.05f * kDt, 1e-4f);
}

TEST(Bodies, AForceActsForOneStepOnly) {
    TestEngine t(kStepRate);
    Body* body = nullptr;
    t.scene("S", [&](Scene& s) {
        Object& o = s.createObject("Cube");
        body = &o.add<Body>();
        body->setUseGravity(false);
    });
    t.start("S");
    body->addForce(Vector3(50, 0, 0));   // between steps: counts for the coming one
    body->addForce(Vector3(50, 0, 0));   // forces add up
    t.frames(1);
    EXPECT_FLOAT_EQ(body->velocity().x, 100.0f * kDt);
    EXPECT_EQ(body->pendingForce(), Vector3(0));
    t.frames(5);
    EXPECT_FLOAT_EQ(body->velocity().x, 100.0f * kDt);
}

TEST(Bodies, GravityPullsByDefaultAndTheWorldSetsIt) {
    TestEngine t(kStepRate);
    Body* body = nullptr;
    t.scene("S", [&](Scene& s) { body = &s.createObject("Cube").add<Body>(); });
    t.start("S");
    t.frames(1);
    EXPECT_FLOAT_EQ(body->velocity().y, -9.81f * kDt);
    t.engine.module<PhysicsWorld>()->setGravity(Vector3(0, 0, 0));
    t.frames(1);
    EXPECT_FLOAT_EQ(body->velocity().y, -9.81f * kDt);
}

TEST(Bodies, AngularVelocityTurnsTheObjectAboutAWorldAxis) {
    TestEngine t(kStepRate);
    Object* o = nullptr;
    Body* body = nullptr;
    t.scene("S", [&](Scene& s) {
        o = &s.createObject("Piece");
        o->transform().setRotation(eulerDegrees(90, 0, 0));   // the turn is about world z, not local z
        body = &o->add<Body>();
        body->setUseGravity(false);
        body->setAngularVelocity(Vector3(0, 0, 3.14159265f / 2));
    });
    t.start("S");
    const Vector3 upBefore = o->transform().up();
    t.frames(50);   // one second: a quarter turn
    expectNear(o->transform().right(), Vector3(0, 1, 0), 1e-4f);
    expectNear(o->transform().up(), upBefore, 1e-4f);   // up lies along world z, the turning axis
    EXPECT_NEAR(glm::length(o->transform().rotation()), 1.0f, 1e-6f);
    EXPECT_EQ(o->transform().position(), Vector3(0));
}

TEST(Bodies, AngularDragSlowsTheSpin) {
    TestEngine t(kStepRate);
    Body* body = nullptr;
    t.scene("S", [&](Scene& s) {
        body = &s.createObject("Piece").add<Body>();
        body->setAngularVelocity(Vector3(0, 4, 0));
        body->setAngularDrag(5);
    });
    t.start("S");
    t.frames(1);
    EXPECT_FLOAT_EQ(body->angularVelocity().y, 4.0f / (1.0f + 5 * kDt));
}

TEST(Bodies, AnInactiveObjectHoldsStillAndASwitchedOffBodyMovesOn) {
    TestEngine t(kStepRate);
    Object *inactive = nullptr, *child = nullptr, *switchedOff = nullptr;
    t.scene("S", [&](Scene& s) {
        inactive = &s.createObject("Inactive");
        inactive->add<Body>().setVelocity(Vector3(1, 0, 0));
        Object& parent = s.createObject("Parent");
        child = &s.createObject("Child", &parent);
        child->add<Body>().setVelocity(Vector3(1, 0, 0));
        parent.setActive(false);
        inactive->setActive(false);
        switchedOff = &s.createObject("Off");
        Body& b = switchedOff->add<Body>();
        b.setUseGravity(false);
        b.setVelocity(Vector3(1, 0, 0));
        b.setEnabled(false);   // a pause that switches components off must not stop flying notes
    });
    t.start("S");
    t.frames(5);
    EXPECT_EQ(inactive->transform().position(), Vector3(0));
    EXPECT_EQ(inactive->get<Body>()->velocity(), Vector3(1, 0, 0));   // gravity did not act either
    EXPECT_EQ(child->transform().position(), Vector3(0));
    EXPECT_NEAR(switchedOff->transform().position().x, 5 * kDt, 1e-6f);
}

TEST(Bodies, AnObjectMarkedForRemovalTakesNoFurtherStep) {
    TestEngine t(kStepRate);
    Object* o = nullptr;
    t.scene("S", [&](Scene& s) {
        o = &s.createObject("Cube");
        Body& b = o->add<Body>();
        b.setUseGravity(false);
        b.setVelocity(Vector3(0, 0, -5));
        // Removed in the second step's hooks, before physics runs (as a note that passed the blade).
        o->add<Probe>().fixed = [steps = 0](Probe& p) mutable {
            if (++steps == 2) p.object().scene().remove(p.object());
        };
    });
    t.start("S");
    bool stillThere = false;
    o->add<Probe>().destroy = [&](Probe& p) { stillThere = p.object().transform().position().z == -5 * kDt; };
    t.engine.runFrame(3);   // one frame of three steps; the removal happens at its end
    EXPECT_TRUE(stillThere);
}

TEST(Bodies, BadMassAndDragAreRefusedWithAMessage) {
    Capture capture;
    TestEngine t(kStepRate);
    Body* body = nullptr;
    t.scene("S", [&](Scene& s) { body = &s.createObject("Cube").add<Body>(); });
    t.start("S");
    body->setMass(2);
    body->setMass(0);
    body->setMass(-1);
    body->setMass(std::nanf(""));
    body->setDrag(-3);
    EXPECT_EQ(body->mass(), 2.0f);
    EXPECT_EQ(body->drag(), 0.0f);
    ASSERT_EQ(capture.log().size(), 4u);
    EXPECT_EQ(capture.log()[0], "physics: Cube: a mass of 0 is not a positive number; the body keeps its mass of 2");
    EXPECT_EQ(capture.log()[3], "physics: Cube: a drag of -3 is not 0 or more; the body keeps its drag of 0");
}

TEST(Bodies, ASecondPhysicsWorldDoesNotStepBodiesTwice) {
    Capture capture;
    TestEngine t(kStepRate);   // has its world already
    t.engine.addModule<PhysicsWorld>();
    Body* body = nullptr;
    t.scene("S", [&](Scene& s) {
        body = &s.createObject("Cube").add<Body>();
        body->setUseGravity(false);
        body->setVelocity(Vector3(1, 0, 0));
    });
    t.start("S");
    t.frames(3);
    EXPECT_NEAR(body->object().transform().position().x, 3 * kDt, 1e-6f);
    ASSERT_EQ(capture.log().size(), 1u);
    EXPECT_EQ(capture.log()[0].rfind("physics: this engine already has a physics world", 0), 0u);
}
