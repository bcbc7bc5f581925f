// Two engines in one process: each owns its world (handle slots, physics registries, the world hold,
// the once-only reports), so neither sees the other's objects, bodies or handles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "support/headless.h"

namespace {

constexpr double kStepRate = 50;   // one fixed step a frame

// A falling body and a trigger it falls into; counts the entries and the engines its hooks ran under.
struct FallScene {
    std::unique_ptr<TestEngine> t = std::make_unique<TestEngine>(kStepRate);
    Ref<Object> faller;
    int entries = 0;
    int hooksUnderOtherEngine = 0;

    FallScene() {
        t->scene("Fall", [this](Scene& s) {
            Object& o = s.createObject("Faller");
            o.transform().setPosition({0, 1, 0});
            o.add<Body>();
            o.add<BoxCollider>();
            Probe& p = o.add<Probe>();
            p.frame = [this](Probe& self) {
                if (Engine::current() != &self.engine()) ++hooksUnderOtherEngine;
            };
            p.trigger = [this](Probe&, Collider&) { ++entries; };
            Object& floor = s.createObject("Floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.add<BoxCollider>().setTrigger(true);
            faller = o.ref();
        });
        t->start("Fall");
    }
    float height() const { return faller->transform().position().y; }
};

TEST(TwoEngines, SteppedSideBySideEachMovesOnlyItsOwnBodiesAndDeliversOnlyItsOwnEntries) {
    FallScene alone;
    alone.t->frames(30);

    FallScene a, b;
    for (int i = 0; i < 30; ++i) {
        a.t->frames(1);
        b.t->frames(1);
    }
    // A body stepped by both engines' physics would have fallen twice as far.
    EXPECT_EQ(a.height(), alone.height());
    EXPECT_EQ(b.height(), alone.height());
    EXPECT_LT(alone.height(), 1.0f);
    EXPECT_EQ(alone.entries, 1);
    EXPECT_EQ(a.entries, 1);
    EXPECT_EQ(b.entries, 1);
    // The static facades answer for the engine whose frame runs.
    EXPECT_EQ(a.hooksUnderOtherEngine, 0);
    EXPECT_EQ(b.hooksUnderOtherEngine, 0);
}

TEST(TwoEngines, AHandleOfOneEngineIsEmptyWhenThatEngineIsGoneThoughTheOtherUsesTheSameSlot) {
    FallScene a, b;
    Ref<Object> ofA = a.faller, ofB = b.faller;
    // Both engines made the same objects in the same order: the same slot and generation in each.
    ASSERT_EQ(ofA->handleId().slot, ofB->handleId().slot);
    ASSERT_EQ(ofA->handleId().generation, ofB->handleId().generation);
    EXPECT_NE(ofA.get(), ofB.get());
    EXPECT_EQ(&ofA->scene(), &a.t->engine.scene());

    a.t->sceneObjects().remove(*ofA);
    a.t->frames(1);
    EXPECT_FALSE(ofA);
    EXPECT_TRUE(ofB) << "a removal in one engine emptied a handle of the other";

    Ref<Object> otherOfB = b.t->sceneObjects().find("Floor")->ref();
    b.t.reset();
    EXPECT_FALSE(ofB);
    EXPECT_FALSE(otherOfB);
    EXPECT_TRUE(a.t->sceneObjects().find("Floor")) << "shutting one engine down touched the other";
}

TEST(TwoEngines, OneWorldHoldingStillDoesNotHoldTheOther) {
    FallScene a, b;
    World& world = a.t->engine.world();
    world.hold().hold(world.lastObjectSerial());
    a.faller->transform().setPosition({5, 5, 5});
    b.faller->transform().setPosition({5, 5, 5});
    EXPECT_EQ(a.faller->transform().position().x, 0) << "a held write was applied at once";
    EXPECT_EQ(b.faller->transform().position().x, 5) << "the other engine's world was held too";
    world.hold().release();
    EXPECT_EQ(a.faller->transform().position().x, 5);
}

TEST(TwoEngines, EachEngineReportsAnUnsetTemplateOnce) {
    Capture capture;
    FallScene a, b;
    for (FallScene* s : {&a, &b, &a, &b}) {
        Probe* p = s->faller->get<Probe>();
        p->spawnField(Prefab{}, "note", {0, 0, 0}, Quaternion(1, 0, 0, 0));
    }
    int lines = 0;
    for (const auto& l : capture.log()) lines += l.rfind("spawn: Faller has no template", 0) == 0;
    EXPECT_EQ(lines, 2);
}

}  // namespace
