// The primary pointer through real frames: what components read in each frame of a gesture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_module.h"
#include "platform/input/pointer.h"
#include "support/headless.h"

namespace {

// One frame as a component saw it: "P" pressed, "H" held, "R" released, "-" for each that is not,
// then the position.
std::string seen(const Pointer& p) {
    return std::string(p.pressed() ? "P" : "-") + (p.held() ? "H" : "-") + (p.released() ? "R" : "-") + " " +
           std::to_string(static_cast<int>(p.position().x)) + "," + std::to_string(static_cast<int>(p.position().y));
}

struct PointerRig {
    TestEngine te;
    std::vector<std::string> frames;   // what the probe read in each frame's onFrame

    PointerRig() {
        te.scene("S", [this](Scene& s) {
            s.createObject("Reader").add<Probe>().frame = [this](Probe&) { frames.push_back(seen(Pointer::primary())); };
        });
        te.start("S");
    }
    Pointer& pointer() { return te.engine.module<InputModule>()->pointer(); }
};

}  // namespace

TEST(InputPointer, HeldIncludesThePressFrameAndEndsBeforeTheReleaseFrame) {
    PointerRig rig;
    rig.pointer().queuePress({10, 20});
    rig.te.frames(1);
    rig.te.frames(1);
    rig.pointer().queueMove({30, 40});
    rig.te.frames(1);
    rig.pointer().queueRelease({50, 60});
    rig.te.frames(1);
    rig.te.frames(1);
    EXPECT_EQ(rig.frames, (std::vector<std::string>{"PH- 10,20", "-H- 10,20", "-H- 30,40", "--R 50,60", "--- 50,60"}));
}

TEST(InputPointer, EventsOfOneFrameAreAppliedTogetherWithoutLosingAPress) {
    PointerRig rig;
    // A tap inside one frame is a press, a hold and a release at once...
    rig.pointer().queuePress({1, 1});
    rig.pointer().queueRelease({2, 2});
    // ...but a press after the release waits for the next frame, with what follows it.
    rig.pointer().queuePress({3, 3});
    rig.pointer().queueMove({4, 4});
    rig.te.frames(1);
    rig.te.frames(1);
    // A press while down only moves; a release while up only moves.
    rig.pointer().queuePress({5, 5});
    rig.te.frames(1);
    rig.pointer().queueRelease({6, 6});
    rig.pointer().queueRelease({7, 7});
    rig.te.frames(1);
    EXPECT_EQ(rig.frames, (std::vector<std::string>{"PHR 2,2", "PH- 4,4", "-H- 5,5", "--R 7,7"}));
    EXPECT_EQ(rig.pointer().pressPosition(), Vector2(3, 3));
    EXPECT_EQ(rig.pointer().releasePosition(), Vector2(6, 6));
}

TEST(InputPointer, AFrameBreakHoldsTheRestForALaterFrame) {
    PointerRig rig;
    rig.pointer().queuePress({1, 1});
    rig.pointer().queueFrameBreak();
    rig.pointer().queueRelease({1, 1});
    rig.te.frames(2);
    EXPECT_EQ(rig.frames, (std::vector<std::string>{"PH- 1,1", "--R 1,1"}));
}

TEST(InputPointer, WithoutAnInputModuleThePointerIsIdle) {
    Engine engine;
    const Pointer& p = Pointer::primary();
    EXPECT_FALSE(p.pressed() || p.held() || p.released());
}
