// Rect layout on a canvas: anchors, offsets, pivot and the canvas's scaling to the screen; the safe area.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "support/headless.h"

namespace {

// Checks where rect layouts end up in screen pixels, measured from the bottom left, and how the
// safe area is kept. Each layout test builds a canvas in a headless engine of a chosen screen
// size, and the expected rectangles follow from three steps: the anchors pick a part of the
// parent, offsets or size and position adjust it, and the canvas scale turns design pixels into
// screen pixels. Layout rectangles are compared to within a thousandth of a pixel because a
// blended scale is not exact; the safe area test compares exactly.
void expectRect(const ScreenRect& got, const ScreenRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

}  // namespace

TEST(UiLayout, ScreenRectsFollowAnchorsPivotSizeAndTheCanvasScale) {
    struct Case {
        const char* what;
        int screenW, screenH;
        float match;
        // size adds to the span between the anchors, and the pivot says which point of the rect
        // stays put. Centred 200 x 100: the anchors meet at (540, 960), so the left edge is 540 -
        // 100 = 440 and the bottom 960 - 50 = 910.
        Vector2 anchorMin, anchorMax, pivot, size, position;
        ScreenRect want;
    };
    // The expected values rest on a design size of 1080 x 1920. A 2160 x 1920 screen has ratios 2
    // and 1, and their even geometric blend is sqrt(2 x 1).
    const float root2 = 1.41421356f;
    const Case cases[] = {
        {"stretched, no offsets: the whole screen", 1080, 1920, 0, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
         {0, 0, 1080, 1920}},
        {"stretched with a 10 px inset", 1080, 1920, 0, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0},
         {10, 10, 1060, 1900}},
        {"centred 200 x 100", 1080, 1920, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0},
         {440, 910, 200, 100}},
        {"pivot bottom left grows up and right", 1080, 1920, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0, 0},
         {540, 960, 200, 100}},
        {"pivot top right grows down and left", 1080, 1920, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {200, 100}, {0, 0},
         {340, 860, 200, 100}},
        {"moved by its anchored position", 1080, 1920, 0, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {30, 40},
         {30, 40, 100, 50}},
        {"half-size screen scales offsets by 0.5", 540, 960, 0, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100},
         {0, 0}, {220, 455, 100, 50}},
        {"tall screen, match width: scale 1", 1080, 2340, 0, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {0, 0},
         {880, 2240, 200, 100}},
        {"tall screen, match height: scale 2340/1920", 1080, 2340, 1, {1, 1}, {1, 1}, {1, 1}, {200, 100}, {0, 0},
         {1080 - 243.75f, 2340 - 121.875f, 243.75f, 121.875f}},
        {"match 0.5 blends geometrically: scale sqrt 2", 2160, 1920, 0.5f, {0, 0}, {0, 0}, {0, 0}, {100, 50},
         {10, 10}, {10 * root2, 10 * root2, 100 * root2, 50 * root2}},
        {"a stretched bottom strip", 1080, 1920, 0, {0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0},
         {0, 0, 1080, 150}},
    };
    for (const Case& c : cases) {
        // The screen size is given when the engine is made, so each case has its own; rect points
        // into that engine's scene and must not be used after it.
        TestEngine te(60, c.screenW, c.screenH);
        RectLayout* rect = nullptr;
        te.scene("S", [&](Scene& s) {
            Object& canvas = s.createObject("Canvas");
            canvas.add<Canvas>().setMatchFactor(c.match);
            rect = &s.createObject("Panel", &canvas).add<RectLayout>();
            rect->setAnchors(c.anchorMin, c.anchorMax);
            rect->setPivot(c.pivot);
            rect->setSizeDelta(c.size);
            rect->setAnchoredPosition(c.position);
        });
        te.start("S");
        te.frames(1);
        expectRect(rect->screenRect(), c.want, c.what);
        const ScreenRect r = rect->screenRect();
        EXPECT_NEAR(rect->pivotPosition().x, r.x + r.width * c.pivot.x, 1e-3) << c.what;
    }
}

TEST(UiLayout, NestedRectsLayOutOnTheirParentAndPlainObjectsFillTheirs) {
    TestEngine te(60, 540, 960);   // canvas scale 0.5
    Object* child = nullptr;
    Object* plain = nullptr;
    Object* loose = nullptr;
    te.scene("S", [&](Scene& s) {
        Object& canvas = s.createObject("Canvas");
        canvas.add<Canvas>();
        Object& panel = s.createObject("Panel", &canvas);
        panel.add<RectLayout>().setAnchors({0.5f, 0}, {1, 0.5f});                        // (270, 0, 270, 480)
        child = &s.createObject("Child", &panel);
        auto& r = child->add<RectLayout>();
        // Half the panel is 135 x 240, and 10 design pixels at scale 0.5 are 5 on each side: x 270
        // + 5 = 275, width 135 - 10 = 125, height 240 - 10 = 230.
        r.setAnchors({0, 0}, {0.5f, 0.5f});
        r.setOffsets({10, 10}, {-10, -10});                                              // 5 px in, each side
        plain = &s.createObject("Plain", child);
        loose = &s.createObject("Loose");
    });
    te.start("S");
    expectRect(child->get<RectLayout>()->screenRect(), {275, 5, 125, 230}, "child");
    // Asserted, not expected, because the next line dereferences the optional.
    ASSERT_TRUE(RectLayout::rectOf(*plain));
    expectRect(*RectLayout::rectOf(*plain), {275, 5, 125, 230}, "an object without a layout fills its parent");
    EXPECT_FALSE(RectLayout::rectOf(*loose)) << "an object on no canvas without a layout is no UI object";
}

TEST(UiLayout, TheSafeAreaIsTheWholeScreenUntilSetAndIsCutToTheScreen) {
    {
        TestEngine te(60, 1080, 2340);
        EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1080, 2340}));
        Screen::setSafeArea({0, 100, 1080, 2140});
        EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 100, 1080, 2140}));
        // The edges are cut, not the size alone: left -20 becomes 0, right 1980 becomes 1080, and
        // top 5100 becomes 2340, which leaves a height of 2240.
        Screen::setSafeArea({-20, 100, 2000, 5000});
        EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 100, 1080, 2240}));
        Screen::setSafeArea({0, 0, std::nanf(""), 10});
        EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1080, 2340})) << "a broken report leaves the whole screen";
        // Differs from a full screen, so a value that outlived this engine would show in the check
        // on the next one.
        Screen::setSafeArea({132, 63, 900, 1017});
    }
    TestEngine next(60, 720, 1280);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 720, 1280})) << "a safe area goes with its engine";
}
