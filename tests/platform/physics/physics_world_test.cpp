// Trigger entries: once per start of an overlap, all found before any is delivered, delivered to every
// component of both objects while the world holds still.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "support/headless.h"

namespace {

constexpr double kStepRate = 50;   // one fixed step per frame

struct Hit {
    std::string receiver, other;
    std::uint64_t step;
    bool operator==(const Hit&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Hit& h) {
    return os << h.receiver << "<-" << h.other << "@" << h.step;
}

// A scene of named boxes whose every trigger entry is written down.
struct TriggerScene {
    TestEngine t{kStepRate};
    std::vector<Hit> hits;

    Object& box(Scene& s, const std::string& name, Vector3 position, bool trigger) {
        Object& o = s.createObject(name);
        o.transform().setPosition(position);
        o.add<BoxCollider>().setTrigger(trigger);
        listen(o);
        return o;
    }
    Probe& listen(Object& o) {
        Probe& p = o.add<Probe>();
        p.trigger = [this](Probe& self, Collider& other) {
            hits.push_back({self.object().name(), other.object().name(), t.engine.sceneSteps()});
        };
        return p;
    }
    Object& get(const std::string& name) {
        for (const auto& o : t.engine.scene().objects())
            if (o->name() == name) return *o;
        throw std::runtime_error("no object " + name);
    }
    void start(const std::function<void(Scene&)>& build) {
        t.scene("S", build);
        t.start("S");
    }
    // The hits of the next frame (one step).
    std::vector<Hit> step() {
        hits.clear();
        t.frames(1);
        return hits;
    }
    std::uint64_t now() const { return t.engine.sceneSteps() + 1; }   // the step the next frame runs
};

const Vector3 kFar(10, 0, 0);

constexpr PhysicsWorld::Lookup kLookups[] = {PhysicsWorld::Lookup::Chosen, PhysicsWorld::Lookup::Grid,
                                             PhysicsWorld::Lookup::Tree};

// Physics' pairs after the last step against the exact test over every pair of colliders in play.
// Returns the overlapping pairs, as places in the list.
std::set<std::pair<std::size_t, std::size_t>> expectExactPairs(const PhysicsWorld& world,
                                                               const std::vector<BoxCollider*>& colliders) {
    auto inPlay = [](const BoxCollider& c) { return c.enabled() && c.object().active(); };
    std::set<std::pair<std::size_t, std::size_t>> expected;
    for (std::size_t i = 0; i < colliders.size(); ++i)
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            const BoxCollider& a = *colliders[i];
            const BoxCollider& b = *colliders[j];
            if (!a.isTrigger() && !b.isTrigger()) continue;
            const bool overlap =
                inPlay(a) && inPlay(b) && &a.object() != &b.object() && a.worldBox().overlaps(b.worldBox());
            if (overlap) expected.emplace(i, j);
            EXPECT_EQ(world.overlapping(a, b), overlap) << i << " " << j;
            if (world.overlapping(a, b) != overlap) return expected;   // one mismatch says enough
        }
    EXPECT_EQ(world.overlappingPairs(), expected.size());
    return expected;
}

}  // namespace

TEST(Triggers, APairEntersOnceWhileItOverlapsAndAgainAfterItSeparates) {
    TriggerScene w;
    w.start([&](Scene& s) {
        w.box(s, "Blade", Vector3(0), true);
        w.box(s, "Cube", kFar, false);
    });
    EXPECT_TRUE(w.step().empty());
    w.get("Cube").transform().setPosition(Vector3(0.5f, 0, 0));
    std::uint64_t n = w.now();
    EXPECT_EQ(w.step(), (std::vector<Hit>{{"Blade", "Cube", n}, {"Cube", "Blade", n}}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.step().empty());
    w.get("Cube").transform().setPosition(kFar);
    EXPECT_TRUE(w.step().empty());
    w.get("Cube").transform().setPosition(Vector3(0, 0.9f, 0));
    n = w.now();
    EXPECT_EQ(w.step(), (std::vector<Hit>{{"Blade", "Cube", n}, {"Cube", "Blade", n}}));
}

TEST(Triggers, AMovingBodyEntersInTheStepWhoseIntegrationBringsItIn) {
    // A unit cube from z = 60.05 at -5 per second toward a unit trigger at z = 55: the faces meet once it
    // has travelled 4.05 units at 0.1 per step, so in step 41 (detection follows that step's move).
    TriggerScene w;
    w.start([&](Scene& s) {
        w.box(s, "Wall", Vector3(0, 0, 55), true);
        Object& cube = w.box(s, "Cube", Vector3(0, 0, 60.05f), false);
        Body& b = cube.add<Body>();
        b.setUseGravity(false);
        b.setVelocity(Vector3(0, 0, -5));
    });
    w.t.frames(60);
    ASSERT_EQ(w.hits.size(), 2u);
    EXPECT_EQ(w.hits[0], (Hit{"Wall", "Cube", 41}));
}

TEST(Triggers, TwoCollidersEnteringInOneStepBothArriveAndTheTriggerMovesAfterTheLast) {
    // The blade parks itself on the first contact, as the game's blade does; the second cube must still
    // be reported, and every callback must read the blade where it was detected.
    TriggerScene w;
    std::vector<Vector3> bladeSeen;
    w.start([&](Scene& s) {
        Object& blade = w.box(s, "Blade", kFar, true);
        w.box(s, "CubeA", Vector3(-0.5f, 0, 0), false);
        w.box(s, "CubeB", Vector3(0.5f, 0, 0), false);
        blade.add<Probe>().trigger = [&](Probe& self, Collider&) {
            bladeSeen.push_back(self.transform().position());
            self.transform().setPosition(Vector3(500, 500, 55));
        };
    });
    w.step();
    w.get("Blade").transform().setPosition(Vector3(0));
    const std::uint64_t n = w.now();
    const std::vector<Hit> hits = w.step();
    // Scene order of pairs: the blade was made first, then A, then B.
    EXPECT_EQ(hits, (std::vector<Hit>{{"Blade", "CubeA", n}, {"CubeA", "Blade", n},
                                      {"Blade", "CubeB", n}, {"CubeB", "Blade", n}}));
    EXPECT_EQ(bladeSeen, (std::vector<Vector3>{Vector3(0), Vector3(0)}));
    EXPECT_EQ(w.get("Blade").transform().position(), Vector3(500, 500, 55));
    // Parked far away, the blade has left both pairs; back in place, both enter anew.
    EXPECT_TRUE(w.step().empty());
    w.get("Blade").transform().setPosition(Vector3(0));
    EXPECT_EQ(w.step().size(), 4u);
}

TEST(Triggers, AnObjectSpawnedInACallbackJoinsAtTheNextStep) {
    TriggerScene w;
    Object* late = nullptr;
    w.start([&](Scene& s) {
        Object& blade = w.box(s, "Blade", kFar, true);
        w.box(s, "Cube", Vector3(0), false);
        blade.add<Probe>().trigger = [&](Probe& self, Collider&) {
            if (late) return;
            // Made while the world holds still: posed at once, but not in this step's detection.
            late = &w.box(self.object().scene(), "Late", Vector3(0.2f, 0, 0), true);
        };
    });
    w.get("Blade").transform().setPosition(Vector3(0));
    const std::vector<Hit> first = w.step();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->transform().position(), Vector3(0.2f, 0, 0));
    EXPECT_EQ(first.size(), 2u);
    const std::uint64_t n = w.now();
    // Late overlaps both; Late-Blade is a pair of two triggers. Pairs in scene order: Blade-Late, Cube-Late.
    EXPECT_EQ(w.step(), (std::vector<Hit>{{"Blade", "Late", n}, {"Late", "Blade", n},
                                          {"Cube", "Late", n}, {"Late", "Cube", n}}));
}

TEST(Triggers, ADisabledColliderGivesNoEntryAndEntersAnewWhenEnabled) {
    TriggerScene w;
    w.start([&](Scene& s) {
        w.box(s, "Blade", Vector3(0), true);
        w.box(s, "Cube", Vector3(0), false).get<BoxCollider>()->setEnabled(false);
    });
    BoxCollider& cube = *w.get("Cube").get<BoxCollider>();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.step().empty());
    cube.setEnabled(true);
    EXPECT_EQ(w.step().size(), 2u);
    EXPECT_TRUE(w.step().empty());
    // Off for a step ends the pair silently; on again, the overlap enters anew.
    cube.setEnabled(false);
    EXPECT_TRUE(w.step().empty());
    cube.setEnabled(true);
    EXPECT_EQ(w.step().size(), 2u);
    // The trigger's own switch works the same way.
    BoxCollider& blade = *w.get("Blade").get<BoxCollider>();
    blade.setEnabled(false);
    EXPECT_TRUE(w.step().empty());
    blade.setEnabled(true);
    EXPECT_EQ(w.step().size(), 2u);
}

TEST(Triggers, ASwitchedOffComponentStillGetsItsEntry) {
    TriggerScene w;
    w.start([&](Scene& s) {
        w.box(s, "Blade", kFar, true).get<Probe>()->setEnabled(false);
        w.box(s, "Cube", Vector3(0), false);
    });
    w.get("Blade").transform().setPosition(Vector3(0));
    const std::uint64_t n = w.now();
    EXPECT_EQ(w.step(), (std::vector<Hit>{{"Blade", "Cube", n}, {"Cube", "Blade", n}}));
}

TEST(Triggers, DeactivatingAnObjectEndsItsPairsSilently) {
    TriggerScene w;
    w.start([&](Scene& s) {
        Object& holder = s.createObject("Holder");
        Object& blade = w.box(s, "Blade", Vector3(0), true);
        blade.transform().setParent(&holder);
        w.box(s, "Cube", Vector3(0), false);
    });
    EXPECT_EQ(w.step().size(), 2u);
    w.get("Cube").setActive(false);
    EXPECT_TRUE(w.step().empty());
    w.get("Cube").setActive(true);
    EXPECT_EQ(w.step().size(), 2u);
    // A parent's flag counts too.
    w.get("Holder").setActive(false);
    EXPECT_TRUE(w.step().empty());
    w.get("Holder").setActive(true);
    EXPECT_EQ(w.step().size(), 2u);
}

TEST(Triggers, ARemovedColliderLeavesItsPairsAtOnce) {
    TriggerScene w;
    w.start([&](Scene& s) {
        w.box(s, "Blade", Vector3(0), true);
        w.box(s, "Cube", Vector3(0), false);
    });
    PhysicsWorld& world = *w.t.engine.module<PhysicsWorld>();
    EXPECT_EQ(w.step().size(), 2u);
    EXPECT_EQ(world.overlappingPairs(), 1u);
    w.t.engine.scene().remove(w.get("Cube"));
    EXPECT_TRUE(w.step().empty());   // marked before the step: out of it, gone at the frame's end
    EXPECT_EQ(world.overlappingPairs(), 0u);
}

TEST(Triggers, ACollidersHandleSlotTakenOverByANewColliderIsANewPair) {
    // The old collider is destroyed while its pair is still on record; the next collider made takes
    // its handle slot. The generation in the pair key tells them apart, so the newcomer enters.
    TriggerScene w;
    w.start([&](Scene& s) {
        w.box(s, "Blade", Vector3(0), true);
        s.createObject("Old").add<BoxCollider>();
    });
    const std::uint32_t oldSlot = w.get("Old").get<BoxCollider>()->handleId().slot;
    std::uint64_t n = w.now();
    EXPECT_EQ(w.step(), (std::vector<Hit>{{"Blade", "Old", n}}));
    // After this frame's step: remove the old cube and make the new one's object.
    Object* fresh = nullptr;
    w.get("Blade").get<Probe>()->frame = [&](Probe& p) {
        if (fresh) return;
        p.object().scene().remove(w.get("Old"));
        fresh = &p.object().scene().createObject("New");
    };
    EXPECT_TRUE(w.step().empty());
    ASSERT_NE(fresh, nullptr);
    BoxCollider& newcomer = fresh->add<BoxCollider>();
    ASSERT_EQ(newcomer.handleId().slot, oldSlot) << "the handle table no longer reuses the freed slot first";
    n = w.now();
    EXPECT_EQ(w.step(), (std::vector<Hit>{{"Blade", "New", n}}));
}

TEST(Triggers, SolidPairsAndAnObjectsOwnCollidersMeetWithoutEntries) {
    TriggerScene w;
    w.start([&](Scene& s) {
        w.box(s, "CubeA", Vector3(0), false);
        w.box(s, "CubeB", Vector3(0.5f, 0, 0), false);
        w.box(s, "Both", Vector3(20, 0, 0), true).add<BoxCollider>();   // a trigger and a solid, one object
    });
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.step().empty());
    EXPECT_EQ(w.t.engine.module<PhysicsWorld>()->overlappingPairs(), 0u);
}

TEST(Triggers, NoStepNoEntry) {
    // With the time scale at 0 no fixed step runs, so an overlap made meanwhile waits for time to run.
    TriggerScene w;
    w.start([&](Scene& s) {
        w.box(s, "Blade", Vector3(0), true);
        w.box(s, "Cube", kFar, false);
    });
    w.t.engine.setTimeScale(0);
    w.get("Cube").transform().setPosition(Vector3(0));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.step().empty());
    w.t.engine.setTimeScale(1);
    EXPECT_EQ(w.step().size(), 2u);
}

TEST(Triggers, EveryOverlappingPairIsFoundWhateverTheLayout) {
    // Against the exact test over every pair: boxes spread evenly, packed in a tight cluster with a few
    // far away, lined up in one lane, and all at one point; of mixed sizes and turns, a third triggers.
    // Last, small triggers among solids many times their size, which reach across many of the cells
    // that triggers of that size make.
    // Each with the lookup physics chooses, and with the grid and the tree each on its own.
    enum Layout { Scattered, Clustered, Lane, OnePoint, LargeSolids };
    for (const PhysicsWorld::Lookup lookup : kLookups)
        for (Layout layout : {Scattered, Clustered, Lane, OnePoint, LargeSolids}) {
            SCOPED_TRACE(static_cast<int>(layout) * 10 + static_cast<int>(lookup));
            std::mt19937 random(11);
            std::uniform_real_distribution<float> unit(0, 1);
            TestEngine t{kStepRate};
            std::vector<BoxCollider*> colliders;
            t.scene("S", [&](Scene& s) {
                for (int i = 0; i < 300; ++i) {
                    Object& o = s.createObject("Box" + std::to_string(i));
                    Vector3 at(unit(random), unit(random), unit(random));
                    switch (layout) {
                        case Scattered: at *= 40.0f; break;
                        case Clustered: at = i % 50 == 0 ? at * 500.0f : at * 3.0f; break;
                        case Lane: at = Vector3(0, 0, at.z * 200.0f); break;
                        case OnePoint: at = Vector3(5); break;
                        case LargeSolids: at *= 20.0f; break;
                    }
                    o.transform().setPosition(at);
                    o.transform().setRotation(eulerDegrees(unit(random) * 360, unit(random) * 360, unit(random) * 360));
                    const bool large = layout == LargeSolids ? i % 3 != 0 && i % 4 == 0 : i % 17 == 0;
                    o.transform().setLocalScale(
                        Vector3(0.1f + unit(random) * (large ? 8.0f : 1.5f),
                                0.05f + unit(random) * (large && layout == LargeSolids ? 6.0f : 1.0f),
                                0.05f + unit(random)));
                    BoxCollider& c = o.add<BoxCollider>();
                    c.setTrigger(i % 3 == 0);
                    colliders.push_back(&c);
                }
            });
            t.engine.module<PhysicsWorld>()->setLookup(lookup);
            t.start("S");
            t.frames(1);
            const std::size_t expected = expectExactPairs(*t.engine.module<PhysicsWorld>(), colliders).size();
            if (layout != Scattered) {
                EXPECT_GT(expected, 0u);
            }
        }
}

TEST(Triggers, EveryOverlappingPairIsFoundStepAfterStepWhileThingsMoveAndChange) {
    // What physics keeps from step to step (the grid, refreshed; the trigger tree, refitted; the order
    // of the lookups) must never cost a pair, with whichever lookup. Bodies move triggers and solids alike; colliders under parents made after them
    // follow a parent whose body moves it in the same step; colliders are switched off and on, turned
    // into triggers and back, and new ones made. Each new pair is delivered once to each side.
    for (const PhysicsWorld::Lookup lookup : kLookups) {
        SCOPED_TRACE(static_cast<int>(lookup));
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(0, 1);
        TestEngine t{kStepRate};
        std::vector<BoxCollider*> colliders;
        std::size_t deliveries = 0;
        auto add = [&](Scene& s, int i, Object* parent) {
            Object& o = s.createObject("Box" + std::to_string(i));
            o.transform().setPosition(Vector3(unit(random), unit(random), unit(random)) * 12.0f);
            o.transform().setRotation(eulerDegrees(unit(random) * 360, unit(random) * 360, 0));
            o.transform().setLocalScale(Vector3(0.3f + unit(random) * 1.5f, 0.1f + unit(random), 0.5f));
            if (parent) o.transform().setParent(parent);
            BoxCollider& c = o.add<BoxCollider>();
            c.setTrigger(i % 3 == 0);
            colliders.push_back(&c);
            o.add<Probe>().trigger = [&deliveries](Probe&, Collider&) { ++deliveries; };
            return &o;
        };
        auto move = [&](Object& o, float speed) {
            Body& b = o.add<Body>();
            b.setUseGravity(false);
            b.setVelocity((Vector3(unit(random), unit(random), unit(random)) - 0.5f) * speed);
            b.setAngularVelocity(Vector3(0, unit(random) * 3, 0));
        };
        t.scene("S", [&](Scene& s) {
            std::vector<Object*> children;
            for (int i = 0; i < 150; ++i) {
                Object* o = add(s, i, nullptr);
                if (i % 2 == 0) move(*o, 12);
                if (i % 10 == 5) children.push_back(o);
            }
            // Parents made after their children: their bodies come later in scene order.
            for (Object* child : children) {
                Object& parent = s.createObject("Carrier");
                parent.transform().setPosition(child->transform().position());
                child->transform().setParent(&parent);
                move(parent, 40);
            }
        });
        PhysicsWorld& world = *t.engine.module<PhysicsWorld>();
        world.setLookup(lookup);
        t.start("S");
        std::size_t seen = 0;
        std::set<std::pair<std::size_t, std::size_t>> before;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(step);
            for (std::size_t k = 0; k < 12; ++k) {
                BoxCollider& some = *colliders[(static_cast<std::size_t>(step) * 7 + k * 13) % colliders.size()];
                // The last steps only move things, so what was built is kept for as long as it holds.
                if (step >= 40) break;
                if (step % 3 == 0) some.setEnabled(!some.enabled());
                if (step % 5 == 0 && k < 3) some.setTrigger(!some.isTrigger());
            }
            if (step % 20 == 10) add(t.engine.scene(), 1000 + step, nullptr);
            deliveries = 0;
            t.frames(1);
            const std::set<std::pair<std::size_t, std::size_t>> now = expectExactPairs(world, colliders);
            std::size_t entered = 0;
            for (const auto& pair : now) entered += before.count(pair) == 0 ? 1 : 0;
            EXPECT_EQ(deliveries, 2 * entered);
            seen += now.size();
            before = now;
            if (HasFailure()) return;
        }
        EXPECT_GT(seen, 60u);   // pairs were there to find
    }
}

TEST(Triggers, TheTriggersEachColliderKeepsNearItNeverCostAPair) {
    // The grid keeps, for each collider, the triggers filed near bounds a little wider than its own
    // (a tenth of a cell: unit triggers make cells of 1.25, so 0.125), and tests only those while the
    // collider stays inside. Each case breaks one of the things that list rests on.
    struct Mover {
        Vector3 at, velocity;
        bool trigger;
        float size = 1;
    };
    struct Case {
        const char* name;
        std::vector<Mover> boxes;
        int steps;
    };
    std::vector<Case> cases;
    // A cube that sweeps along a row of triggers leaves the bounds it listed the first one for.
    Case sweep{"sweeps along a row", {{Vector3(-1.5f, 0, 0), Vector3(10, 0, 0), false}}, 40};
    for (int k = 0; k < 5; ++k) sweep.boxes.push_back({Vector3(3.0f * static_cast<float>(k), 0, 0), Vector3(0), true});
    cases.push_back(sweep);
    // A cube among nine triggers, more than a list holds, touching them all.
    Case crowd{"among nine", {{Vector3(0), Vector3(0), false, 1.6f}}, 3};
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            crowd.boxes.push_back(
                {Vector3(1.1f * static_cast<float>(x), 1.1f * static_cast<float>(y), 0), Vector3(0), true});
    cases.push_back(crowd);
    // A trigger and a cube 0.1875 apart (more than the widening, less than it and the grid's own margin
    // together) close in, each by less than its margin: the trigger was listed by where it was filed.
    cases.push_back({"close in within the margins",
                     {{Vector3(0), Vector3(1, 0, 0), true}, {Vector3(1.1875f, 0, 0), Vector3(-1, 0, 0), false}},
                     8});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine t{kStepRate};
        std::vector<BoxCollider*> colliders;
        t.scene("S", [&](Scene& s) {
            for (std::size_t i = 0; i < c.boxes.size(); ++i) {
                const Mover& m = c.boxes[i];
                Object& o = s.createObject("Box" + std::to_string(i));
                o.transform().setPosition(m.at);
                o.transform().setLocalScale(Vector3(m.size));
                BoxCollider& collider = o.add<BoxCollider>();
                collider.setTrigger(m.trigger);
                colliders.push_back(&collider);
                if (m.velocity != Vector3(0)) {
                    Body& b = o.add<Body>();
                    b.setUseGravity(false);
                    b.setVelocity(m.velocity);
                }
            }
        });
        PhysicsWorld& world = *t.engine.module<PhysicsWorld>();
        world.setLookup(PhysicsWorld::Lookup::Grid);
        t.start("S");
        std::size_t seen = 0;
        for (int step = 0; step < c.steps; ++step) {
            SCOPED_TRACE(step);
            t.frames(1);
            seen += expectExactPairs(world, colliders).size();
            if (HasFailure()) return;
        }
        EXPECT_GT(seen, 0u);   // pairs were there to find
    }
}
