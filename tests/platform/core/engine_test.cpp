// The frame loop through real frames: hook order, removals, scene loads, fixed steps, time scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless.h"

namespace {

using Events = std::vector<std::string>;

// A probe that writes "<name>.<hook>" for every hook it gets.
Probe& recorder(Object& o, Events& ev, const std::string& name) {
    // The hooks keep ev by reference, so the list must outlive the probe; the tests declare it
    // before the engine, which is therefore destroyed first. The name is copied, since callers
    // pass literals whose temporary strings end with the call.
    Probe& p = o.add<Probe>();
    p.create = [&ev, name](Probe&) { ev.push_back(name + ".create"); };
    p.start = [&ev, name](Probe&) { ev.push_back(name + ".start"); };
    p.frame = [&ev, name](Probe&) { ev.push_back(name + ".frame"); };
    p.fixed = [&ev, name](Probe&) { ev.push_back(name + ".fixed"); };
    p.destroy = [&ev, name](Probe&) { ev.push_back(name + ".destroy"); };
    return p;
}

}  // namespace

TEST(FrameLoop, ASceneIsBuiltWholeBeforeAnyOnCreateAndHooksFollowInSceneOrder) {
    Events ev;
    TestEngine t(50);   // one fixed step per frame
    bool sawB = false;
    t.scene("S", [&](Scene& s) {
        Object& a = s.createObject("A");
        Probe& pa = recorder(a, ev, "A");
        // Replaces the hook recorder() set, so it has to write A.create itself to keep the event
        // list complete.
        pa.create = [&](Probe& self) {
            ev.push_back("A.create");
            sawB = self.object().scene().find("B") != nullptr;   // built later, found already
        };
        recorder(s.createObject("B"), ev, "B");
    });
    t.start("S");
    EXPECT_TRUE(sawB);
    t.frames(2);
    // Hooks run in passes over the whole scene: both starts, then both fixed hooks, then both
    // frame hooks. Start comes once, so frame 2 has only the last two passes.
    const Events expected = {"A.create", "B.create",                            // the build
                             "A.start",  "B.start",  "A.fixed", "B.fixed",      // frame 1: step first
                             "A.frame",  "B.frame",
                             "A.fixed",  "B.fixed",  "A.frame", "B.frame"};     // frame 2
    EXPECT_EQ(ev, expected);
}

TEST(FrameLoop, ASpawnRunsItsOnCreatesInsideTheCallAndStartsBeforeItsFirstStep) {
    Events ev;
    TestEngine t(25);   // two fixed steps per frame
    // The hooks set in this build function are in place before the spawned objects' onCreates run,
    // which is why Note.create and Child.create can be recorded at all.
    Prefab note("Note", [&](Object& root) {
        recorder(root, ev, "Note");
        recorder(root.scene().createObject("NoteChild", &root), ev, "Child");
    });
    int steps = 0;
    t.scene("S", [&](Scene& s) {
        Probe& spawner = s.createObject("Spawner").add<Probe>();
        spawner.fixed = [&](Probe& self) {
            // The frame holds two steps, so without this guard the second one would spawn another
            // note and add its events.
            if (++steps != 1) return;
            self.object().scene().spawn(note, {0, 0, 0}, identityRotation());
            ev.push_back("spawn returned");
        };
    });
    t.start("S");
    t.frames(1);
    // The spawner records none of its own hooks. The note is made during step 1 and gets no fixed
    // hook there; its starts wait until just before step 2.
    const Events expected = {"Note.create", "Child.create", "spawn returned",
                             "Note.start", "Child.start", "Note.fixed", "Child.fixed",   // the second step
                             "Note.frame", "Child.frame"};
    EXPECT_EQ(ev, expected);
}

TEST(FrameLoop, AComponentMadeDuringFrameHooksGetsItsFirstFrameInTheNextFrame) {
    Events ev;
    TestEngine t(60);
    t.scene("S", [&](Scene& s) {
        Probe& maker = s.createObject("Maker").add<Probe>();
        maker.frame = [&](Probe& self) {
            Scene& scene = self.object().scene();
            // The maker's frame hook runs in both frames; the lookup keeps the second run from
            // making another Late.
            if (scene.find("Late")) return;
            scene.beginBuild();   // hooks are set before its onCreate runs
            recorder(scene.createObject("Late"), ev, "Late");
            scene.endBuild();
        };
    });
    t.start("S");
    // At 60 Hz a frame is 1/60 s, shorter than the 1/50 s step, so this one holds no step. After
    // two frames 0.0333 s have gathered: one step of 0.02 s, with about 0.0133 s left over.
    t.frames(1);
    EXPECT_EQ(ev, (Events{"Late.create"}));
    t.frames(1);   // 60 Hz: the second frame holds a fixed step
    EXPECT_EQ(ev, (Events{"Late.create", "Late.start", "Late.fixed", "Late.frame"}));
}

TEST(FrameLoop, ASwitchedOffComponentGetsNoHooksButItsOnDestroy) {
    Events ev;
    TestEngine t(50);
    t.scene("S", [&](Scene& s) {
        Object& o = s.createObject("O");
        Probe& first = recorder(o, ev, "First");
        Probe& second = recorder(o, ev, "Second");
        // Switched off earlier in the same step: the second gets no further hooks.
        first.fixed = [&](Probe&) {
            ev.push_back("First.fixed");
            // Starts run before the step, so Second.start is still recorded. The hook runs again
            // in the second frame, where switching off an already disabled probe changes nothing.
            second.setEnabled(false);
        };
    });
    t.start("S");
    // Drops the create events of the build, so the expected list begins with the first frame.
    ev.clear();
    t.frames(1);
    // Asked for between frames, the removal still waits for the end of the next one, so First gets
    // another fixed and frame hook before both probes are destroyed.
    t.engine.scene().remove(*t.engine.scene().find("O"));
    t.frames(1);
    const Events expected = {"First.start", "Second.start", "First.fixed", "First.frame",
                             "First.fixed", "First.frame", "First.destroy", "Second.destroy"};
    EXPECT_EQ(ev, expected);
}

TEST(FrameLoop, ARemovalAskedForInAFixedStepTakesEffectAtTheEndOfTheFrame) {
    Events ev;
    TestEngine t(25);   // two steps a frame
    Ref<Object> victim;
    t.scene("S", [&](Scene& s) {
        Object& o = s.createObject("Victim");
        Probe& p = recorder(o, ev, "Victim");
        p.fixed = [&](Probe& self) {
            ev.push_back("Victim.fixed");
            // Runs in both steps, so the same object is asked to be removed twice; the expected
            // list still has a single Victim.destroy.
            self.object().scene().remove(self.object());
            // The Ref tests true while the object exists and false once it is gone, so it shows
            // here that the removal is pending and after the frame that it has happened.
            ev.push_back(victim ? "still there" : "gone");
        };
        victim = o.ref();
    });
    t.start("S");
    ev.clear();
    t.frames(1);
    EXPECT_FALSE(victim);
    const Events expected = {"Victim.start", "Victim.fixed", "still there", "Victim.fixed", "still there",
                             "Victim.frame", "Victim.destroy"};
    EXPECT_EQ(ev, expected);
}

TEST(FrameLoop, ASceneLoadRemovesEveryObjectButTheKeptOnesBeforeTheNextIsBuilt) {
    Events ev;
    TestEngine t;
    t.scene("First", [&](Scene& s) {
        recorder(s.createObject("Local"), ev, "Local");
        Object& keep = s.createObject("Service");
        recorder(keep, ev, "Service");
        s.createObject("ServiceChild", &keep);
        // Only the parent is marked, yet ServiceChild must survive the load too: keeping an object
        // keeps what hangs below it.
        keep.keepAcrossLoads();
        Probe& off = recorder(s.createObject("Off"), ev, "Off");
        // Switched off during the build, it gets no fixed or frame hook, but its destroy hook must
        // still run when the scene goes.
        off.setEnabled(false);
    });
    t.scene("Second", [&](Scene& s) {
        ev.push_back("build Second");
        recorder(s.createObject("New"), ev, "New");
    });
    t.start("First");
    t.frames(1);
    ev.clear();
    // Made once First is running, so the single unload and scene events counted below belong to
    // the switch alone.
    Capture cap;
    ASSERT_TRUE(t.engine.loadScene("Second"));
    EXPECT_EQ(t.engine.sceneName(), "First");   // applied at the end of the frame
    t.frames(1);
    EXPECT_EQ(t.engine.sceneName(), "Second");
    // The old scene finishes its whole frame after the load is asked for. Service has no destroy
    // event, and New gets only its create, since the frame's hooks have already run.
    const Events expected = {"Local.fixed", "Service.fixed", "Local.frame", "Service.frame", "Local.destroy", "Off.destroy", "build Second",
                             "New.create"};
    EXPECT_EQ(ev, expected);
    Scene& s = t.engine.scene();
    EXPECT_EQ(s.find("Local"), nullptr);
    EXPECT_NE(s.find("Service"), nullptr);
    EXPECT_NE(s.find("ServiceChild"), nullptr);
    EXPECT_NE(s.find("New"), nullptr);
    ASSERT_EQ(cap.events("unload").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("unload")[0], "name"), "First");
    ASSERT_EQ(cap.events("scene").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("scene")[0], "scene"), "Second");   // its name while it is built
}

TEST(FrameLoop, ALoadOfAnUnknownSceneLogsAndChangesNothing) {
    TestEngine t;
    t.scene("S", [](Scene& s) { s.createObject("O"); });
    t.start("S");
    Capture cap;
    EXPECT_FALSE(t.engine.loadScene("Nowhere"));
    // Two more frames would bring out a load that was refused but still queued, or a message
    // repeated every frame.
    t.frames(2);
    EXPECT_EQ(t.engine.sceneName(), "S");
    EXPECT_NE(t.engine.scene().find("O"), nullptr);
    ASSERT_EQ(cap.log().size(), 1u);
    EXPECT_NE(cap.log()[0].find("\"Nowhere\""), std::string::npos);
}

TEST(FrameLoop, OneSimulatedSecondAtSixtyFramesRunsExactlyFiftyFixedSteps) {
    // The step is 1/50 s, so the steps fall unevenly: at 30 Hz a frame holds one or two, at 144 Hz
    // none or one. Rates such as 1/60 s are not exact in binary, and a rounding loss in the sum
    // would show as 49 steps.
    for (double fps : {60.0, 64.0, 30.0, 144.0}) {
        TestEngine t(fps);
        int steps = 0;
        t.scene("S", [&](Scene& s) { s.createObject("O").add<Probe>().fixed = [&](Probe&) { ++steps; }; });
        t.start("S");
        // The rates are whole numbers, so this many frames make up exactly one second.
        t.frames(static_cast<int>(fps));
        EXPECT_EQ(steps, 50) << fps << " Hz";
        EXPECT_EQ(t.engine.sceneSteps(), 50u);
        EXPECT_DOUBLE_EQ(t.engine.realTime(), 1.0);
    }
}

TEST(FrameLoop, AHitchIsCappedAtAThirdOfASecond) {
    TestEngine t(60);
    int steps = 0;
    float frameDelta = 0;
    t.scene("S", [&](Scene& s) {
        Probe& p = s.createObject("O").add<Probe>();
        p.fixed = [&](Probe&) { ++steps; };
        p.frame = [&](Probe&) { frameDelta = Time::deltaTime(); };
    });
    t.start("S");
    // Uncapped, this second would hold 50 steps. Capped, 0.3333 / 0.02 gives 16.67: 16 steps use
    // 0.32 s and about 0.0133 s is carried over.
    t.engine.runFrame(60);   // one frame of a whole second
    EXPECT_EQ(steps, 16);    // 1/3 s holds 16 whole steps, the rest waits in the accumulator
    // The delta that frame hooks read is capped as well, so game code does not see a full second
    // pass.
    EXPECT_FLOAT_EQ(frameDelta, 1.0f / 3.0f);
}
