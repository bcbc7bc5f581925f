// Clocks, the time scale, routines and delayed calls through real frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless.h"

namespace {

// Records, per wait kind, the frame in which each wait ended.
class Waiter : public Component {
public:
    std::vector<std::uint64_t> realDone, gameDone, nextDone, callDone;
    bool firstPartRan = false;

    // Each wait is measured from the moment the routine reaches it, so the second starts in the
    // frame that ended the first: 61, then 61 + 60 = 121 at 60 frames a second. The code before
    // the first co_await runs without waiting.
    Routine realWait() {
        firstPartRan = true;
        co_await WaitRealSeconds{1};
        realDone.push_back(Engine::current()->totalFrames());
        co_await WaitRealSeconds{1};
        realDone.push_back(Engine::current()->totalFrames());
    }
    Routine gameWait() {
        co_await WaitSeconds{0.5};
        gameDone.push_back(Engine::current()->totalFrames());
    }
    Routine nextWait() {
        co_await NextFrame{};
        nextDone.push_back(Engine::current()->totalFrames());
    }
};

}  // namespace

TEST(Routines, TheFirstPartRunsInsideTheStartingCall) {
    TestEngine t;
    t.scene("S", [](Scene& s) { s.createObject("W").add<Waiter>(); });
    t.start("S");
    Waiter* w = t.engine.scene().find("W")->get<Waiter>();
    // No frame is run after this call, so the flag checked next can have been set only by the call
    // itself.
    w->startRoutine(w->realWait());
    EXPECT_TRUE(w->firstPartRan);
}

TEST(Routines, WaitsEndOnTheExactFrameOfTheSimulatedClock) {
    TestEngine t(60);
    t.scene("S", [](Scene& s) { s.createObject("W").add<Waiter>(); });
    t.start("S");
    t.frames(1);   // frame 1
    Waiter* w = t.engine.scene().find("W")->get<Waiter>();
    w->startRoutine(w->realWait());
    w->startRoutine(w->gameWait());
    w->startRoutine(w->nextWait());
    // Started after frame 1, so each wait ends at 1 plus its length in frames: 0.25 s is 15 frames
    // and gives 16, 0.5 s is 30 and gives 31, NextFrame gives 2.
    w->invokeAfter("Ping", 0.25f, [w] { w->callDone.push_back(Engine::current()->totalFrames()); });
    // 130 more frames reach frame 131, past the last expected end at 121.
    t.frames(130);
    EXPECT_EQ(w->realDone, (std::vector<std::uint64_t>{61, 121}));   // 60 frames apart
    EXPECT_EQ(w->gameDone, (std::vector<std::uint64_t>{31}));
    EXPECT_EQ(w->nextDone, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(w->callDone, (std::vector<std::uint64_t>{16}));
}

TEST(Routines, AtTimeScaleZeroGameWaitsAndStepsStandStillWhileFramesAndRealWaitsGoOn) {
    TestEngine t(60);
    int steps = 0, frames = 0;
    t.scene("S", [&](Scene& s) {
        Object& o = s.createObject("W");
        o.add<Waiter>();
        Probe& p = o.add<Probe>();
        p.fixed = [&](Probe&) { ++steps; };
        p.frame = [&](Probe&) { ++frames; };
    });
    t.start("S");
    t.frames(1);
    Waiter* w = t.engine.scene().find("W")->get<Waiter>();
    w->startRoutine(w->realWait());
    w->startRoutine(w->gameWait());
    w->invokeAfter("Ping", 0.25f, [w] { w->callDone.push_back(Engine::current()->totalFrames()); });
    // Steps already taken in frame 1 are put aside, as the freeze must add none to them.
    const int stepsBefore = steps;
    t.engine.setTimeScale(0);
    t.frames(100);   // frames 2..101 frozen
    EXPECT_EQ(steps, stepsBefore);
    EXPECT_EQ(frames, 101);
    EXPECT_TRUE(w->gameDone.empty());
    EXPECT_TRUE(w->callDone.empty());
    EXPECT_EQ(w->realDone, (std::vector<std::uint64_t>{61}));
    t.engine.setTimeScale(1);
    // The game waits keep their full length through the freeze: 15 running frames from 102 end at
    // 116, and 30 end at 131.
    t.frames(40);
    EXPECT_EQ(w->callDone, (std::vector<std::uint64_t>{116}));   // 15 running frames after the start
    EXPECT_EQ(w->gameDone, (std::vector<std::uint64_t>{131}));
}

TEST(Routines, ARoutineEndsWithItsComponent) {
    TestEngine t;
    t.scene("S", [](Scene& s) { s.createObject("W").add<Waiter>(); });
    t.start("S");
    Waiter* w = t.engine.scene().find("W")->get<Waiter>();
    bool called = false;
    w->startRoutine(w->realWait());
    // The flag belongs to the test and not to the component, so it can still be read once the
    // component is gone.
    w->invokeAfter("Ping", 0.1f, [&] { called = true; });
    t.engine.scene().remove(w->object());
    t.frames(200);   // neither the routine nor the call touches the removed component
    EXPECT_FALSE(called);
}

TEST(TimeScale, OneFrameHasOneTimeScale) {
    TestEngine t(50);
    std::vector<float> seen;
    int steps = 0;
    t.scene("S", [&](Scene& s) {
        Probe& p = s.createObject("P").add<Probe>();
        p.fixed = [&](Probe&) { ++steps; };
        p.frame = [&](Probe&) {
            // The change comes before the two reads in this frame, which must still give 1 and
            // 0.02; frame 3 then gives 0 and 0.
            if (Engine::current()->totalFrames() == 2) Time::setTimeScale(0);
            seen.push_back(Time::timeScale());
            seen.push_back(Time::deltaTime());
        };
    });
    t.start("S");
    // Capturing begins once the scene has started, so the one event counted below is the change in
    // frame 2.
    Capture cap;
    t.frames(3);
    // The change made in frame 2 applies from frame 3: its steps, frame time and reads.
    EXPECT_EQ(seen, (std::vector<float>{1, 0.02f, 1, 0.02f, 0, 0}));
    // Steps ran in frames 1 and 2; frame 3 adds none.
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(cap.events("timescale").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("timescale")[0], "value"), "0");
    Time::setTimeScale(0);   // the same value again: no line
    EXPECT_EQ(cap.events("timescale").size(), 1u);
}

TEST(TimeScale, SurvivesSceneLoads) {
    TestEngine t;
    t.scene("A", [](Scene&) {});
    t.scene("B", [](Scene&) {});
    t.start("A");
    // Set on A and read on B. The load must also go through while the scale is 0.
    t.engine.setTimeScale(0);
    t.engine.loadScene("B");
    t.frames(2);
    EXPECT_EQ(t.engine.sceneName(), "B");
    EXPECT_EQ(t.engine.timeScale(), 0.0f);
}
