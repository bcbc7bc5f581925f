// The swipe's fading trail through real frames and pointer input (no camera: pixels are world units).
#include "slicing/blade_trail.h"

#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "slicing/line_rend1.h"
#include "support/headless.h"

namespace {

struct TrailScene {
    TestEngine t{60};
    Ref<BladeTrail> trail;
    Ref<LineRend1> swipe;

    TrailScene() {
        t.scene("S", [this](Scene& s) {
            LineRend1& line = s.createObject("Canvas").add<LineRend1>();
            Object& holder = s.createObject("BladeTrail");
            BladeTrail& b = holder.add<BladeTrail>();
            b.swipe = Ref<LineRend1>(&line);
            b.look.color = Color32{72, 226, 255, 200};
            b.fadeSeconds = 0.2f;
            for (int i = 0; i < 4; ++i) {
                Object& seg = s.createObject("TrailSegment", &holder);
                seg.add<Renderer>();
                b.segments.push_back(seg.ref());
            }
            trail = Ref<BladeTrail>(&b);
            swipe = Ref<LineRend1>(&line);
        });
        t.start("S");
    }
    Pointer& pointer() { return t.engine.module<InputModule>()->pointer(); }
    void press(float x, float y) {
        pointer().queuePress(Vector2(x, y));
        t.frames(1);
    }
    void move(float x, float y) {
        pointer().queueMove(Vector2(x, y));
        t.frames(1);
    }
    void release(float x, float y) {
        pointer().queueRelease(Vector2(x, y));
        t.frames(1);
    }
};

}   // namespace

TEST(BladeTrail, EachHeldFrameLaysASegmentFromThePreviousPointThatFadesOut) {
    TrailScene s;
    s.press(0, 0);
    EXPECT_EQ(s.trail->liveSegments(), 0);   // one point is no segment
    s.move(10, 0);
    s.move(10, 10);
    ASSERT_EQ(s.trail->liveSegments(), 2);
    // The newest: from (10, 0) to (10, 10), centred between them on the blade plane, 10 long.
    Object* newest = s.trail->segments[1].get();
    EXPECT_FLOAT_EQ(newest->transform().position().x, 10);
    EXPECT_FLOAT_EQ(newest->transform().position().y, 5);
    EXPECT_FLOAT_EQ(newest->transform().position().z, 55);
    EXPECT_FLOAT_EQ(newest->transform().localScale().x, 10);
    const std::uint8_t fresh = newest->get<Renderer>()->material()->color.a;
    s.release(10, 10);
    EXPECT_LT(newest->get<Renderer>()->material()->color.a, fresh);   // fading
    s.t.frames(12);   // 0.2 s
    EXPECT_EQ(s.trail->liveSegments(), 0);
    EXPECT_FALSE(newest->activeSelf());
}

TEST(BladeTrail, ALongSwipeReusesItsOldestSegmentsAndAPausedSwipeLaysNone) {
    TrailScene s;
    s.press(0, 0);
    for (int i = 1; i <= 6; ++i) s.move(static_cast<float>(i), 0);
    EXPECT_EQ(s.trail->liveSegments(), 4);   // the pool's size
    EXPECT_FLOAT_EQ(s.trail->segments[1].get()->transform().position().x, 5.5f);   // the sixth went there
    s.release(6, 0);
    s.t.frames(15);
    // The swipe switched off (as the pause does): nothing is drawn for a held pointer; and the trail
    // fades in real time also while the time scale is 0.
    s.swipe->setEnabled(false);
    s.press(0, 0);
    s.move(5, 0);
    EXPECT_EQ(s.trail->liveSegments(), 0);
    s.release(5, 0);
    s.swipe->setEnabled(true);
    s.press(0, 0);
    s.move(5, 0);
    s.release(5, 0);
    ASSERT_EQ(s.trail->liveSegments(), 1);
    s.t.engine.setTimeScale(0);
    s.t.frames(15);
    EXPECT_EQ(s.trail->liveSegments(), 0);
}
