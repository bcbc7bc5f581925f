// Screen fitting: the match factor a CanvasScalerController picks, the anchors SetCanvasBounds gives
// the safe area, the fitted canvas of the scenes, and bad scene data (no screen, no canvas, no rect).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvo/canvas_scaler_controller.h"
#include "orvo/set_canvas_bounds.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "scenes/fitted_canvas.h"
#include "support/headless.h"

using Orvo::CanvasScalerController;
using Orvo::SetCanvasBounds;

namespace {

// The match factor after the start step, on a w x h screen, from a scene match of 0.5.
float matchOn(int w, int h, bool isMatchWidth) {
    // A new engine for every call, because the factor is chosen in the start step and is not
    // chosen again later. The starting match of 0.5 differs from both 0 and 1, so either choice
    // can be told apart from it.
    TestEngine t(60, w, h);
    t.scene("S", [isMatchWidth](Scene& s) {
        Object& o = s.createObject("Canvas");
        o.add<Canvas>().setMatchFactor(0.5f);
        o.add<CanvasScalerController>().isMatchWidth = isMatchWidth;
    });
    t.start("S");
    t.frames(1);
    return t.engine.scene().find("Canvas")->get<Canvas>()->matchFactor();
}

struct Anchors {
    Vector2 min, max;
};

Anchors anchorsOn(int w, int h, ScreenRect safe) {
    TestEngine t(60, w, h);
    // Set after the engine has been given its screen size and before the frame in which
    // SetCanvasBounds reads it.
    Screen::setSafeArea(safe);
    t.scene("S", [](Scene& s) {
        Object& c = s.createObject("Canvas");
        c.add<Canvas>();
        Object& area = s.createObject("SafeArea", &c);
        // Four different offsets that are not zero, so a component that reset or swapped them
        // would be noticed below.
        area.add<RectLayout>().setOffsets({3, 4}, {-5, -6});
        area.add<SetCanvasBounds>();
    });
    t.start("S");
    t.frames(1);
    const RectLayout* r = t.engine.scene().find("SafeArea")->get<RectLayout>();
    EXPECT_EQ(r->offsetMin(), (Vector2{3, 4}));   // offsets are not touched
    EXPECT_EQ(r->offsetMax(), (Vector2{-5, -6}));
    // The anchors are copied out because the engine, and the layout with it, ends with this
    // function.
    return {r->anchorMin(), r->anchorMax()};
}

}  // namespace

TEST(ScreenFitting, TheMatchFactorFollowsTheScreensAspect) {
    struct Case {
        int w, h;
        float matchWidth, matchHeight;   // with isMatchWidth true, false
    };
    // The design is 1080 x 1920, a width to height ratio of 0.5625, and 720 x 1280 gives the same.
    // At 1080 / 2340 = 0.46 only isMatchWidth true changes the factor, to 0; at 1536 / 2048 = 0.75
    // only false does, to 1. In the other combinations it stays at 0.5.
    const Case cases[] = {
        {1080, 1920, 0.5f, 0.5f}, {720, 1280, 0.5f, 0.5f},   // the design's aspect, equal in float
        {1080, 2340, 0, 0.5f},    {1170, 2532, 0, 0.5f},     // taller than the design
        {1536, 2048, 0.5f, 1},    {1920, 1080, 0.5f, 1},     // wider than the design
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchOn(c.w, c.h, true), c.matchWidth) << c.w << " x " << c.h;
        EXPECT_EQ(matchOn(c.w, c.h, false), c.matchHeight) << c.w << " x " << c.h;
    }
}

TEST(ScreenFitting, TheSafeAreaBecomesTheAnchors) {
    struct Case {
        int w, h;
        ScreenRect safe;
        Vector2 min, max;
    };
    // The safe area is x, y, width and height, so the far anchor needs the sum. In the second row
    // the lower anchor is 100 / 2340 = 0.042735 and the upper one (100 + 2140) / 2340 = 0.957265.
    // In the last row 63 + 1017 reaches 1080, so the top anchor is exactly 1.
    const Case cases[] = {
        {1080, 2340, {0, 0, 1080, 2340}, {0, 0}, {1, 1}},
        {1080, 2340, {0, 100, 1080, 2140}, {0, 0.0427350f}, {1, 0.9572650f}},
        {2340, 1080, {132, 0, 2076, 1080}, {0.0564103f, 0}, {0.9435897f, 1}},
        {2340, 1080, {132, 63, 2076, 1017}, {0.0564103f, 0.0583333f}, {0.9435897f, 1}},
    };
    for (const Case& c : cases) {
        const Anchors a = anchorsOn(c.w, c.h, c.safe);
        // The expected values are written to seven decimals, so they are compared with a tolerance
        // and not for equality.
        EXPECT_NEAR(a.min.x, c.min.x, 1e-6) << c.safe.x << "," << c.safe.y;
        EXPECT_NEAR(a.min.y, c.min.y, 1e-6) << c.safe.x << "," << c.safe.y;
        EXPECT_NEAR(a.max.x, c.max.x, 1e-6) << c.safe.x << "," << c.safe.y;
        EXPECT_NEAR(a.max.y, c.max.y, 1e-6) << c.safe.x << "," << c.safe.y;
    }
}

TEST(ScreenFitting, AScreenOfNoSizeOrAMissingPartChangesNothingAndSaysWhat) {
    struct Case {
        const char* what;
        int w, h;
        bool withCanvas, withRect;
        // Each entry needs to be only a part of its line, but the number of lines must match
        // exactly, so an extra complaint fails the case.
        std::vector<std::string> faults;   // in the lines, in order
    };
    const Case cases[] = {
        {"a minimised window", 0, 0, true, true,
         {"orvo: Canvas: CanvasScalerController sees a screen of 0 x 0", "orvo: SafeArea: SetCanvasBounds sees a screen of 0 x 0"}},
        {"no height", 1080, 0, true, true,
         {"CanvasScalerController sees a screen of 1080 x 0", "SetCanvasBounds sees a screen of 1080 x 0"}},
        {"no canvas scaler", 1080, 2340, false, true,
         {"orvo: Canvas: CanvasScalerController finds no canvas on its object"}},
        {"no rect", 1080, 2340, true, false, {"orvo: SafeArea: SetCanvasBounds finds no rect layout on its object"}},
    };
    for (const Case& c : cases) {
        TestEngine t(60, 1080, 1920);
        // The engine starts with a normal screen and is then resized, before the scene exists, so
        // the components see the bad size in their start step.
        t.engine.setScreenSize(c.w, c.h);
        t.scene("S", [&c](Scene& s) {
            Object& canvas = s.createObject("Canvas");
            if (c.withCanvas) canvas.add<Canvas>().setMatchFactor(0.5f);
            canvas.add<CanvasScalerController>();
            Object& area = s.createObject("SafeArea", &canvas);
            if (c.withRect) area.add<RectLayout>();
            area.add<SetCanvasBounds>();
        });
        Capture cap;
        t.start("S");
        // The second frame is there to show that a fault is not reported again on every frame.
        t.frames(2);
        ASSERT_EQ(cap.log().size(), c.faults.size()) << c.what;
        for (std::size_t i = 0; i < c.faults.size(); ++i)
            EXPECT_NE(cap.log()[i].find(c.faults[i]), std::string::npos) << cap.log()[i];
        const bool noScreen = c.w == 0 || c.h == 0;
        // Only the rows without a screen must keep 0.5. In the row that lacks a rect the screen is
        // valid, so the controller is free to pick another factor. The canvas can be null, since
        // one row leaves it out.
        if (Canvas* canvas = t.engine.scene().find("Canvas")->get<Canvas>(); canvas && noScreen) {
            EXPECT_EQ(canvas->matchFactor(), 0.5f) << c.what;
        }
        if (RectLayout* r = t.engine.scene().find("SafeArea")->get<RectLayout>()) {
            // Dividing 0 by a screen size of 0 gives NaN, which is equal to nothing, so these
            // comparisons would fail if the division were made.
            EXPECT_EQ(r->anchorMin(), (Vector2{0, 0})) << c.what;   // no NaN anchors
            EXPECT_EQ(r->anchorMax(), (Vector2{1, 1})) << c.what;
        }
    }
}

TEST(ScreenFitting, TheFittedCanvasFitsOnceAtTheStartAndNotAfterAResize) {
    TestEngine t(60, 1080, 2340);
    Screen::setSafeArea({0, 100, 1080, 2140});
    t.scene("S", [](Scene& s) { buildFittedCanvas(s); });
    t.start("S");
    Object* canvas = t.engine.scene().find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->get<Canvas>()->matchFactor(), 1);   // as built, before the start step
    t.frames(1);
    EXPECT_EQ(canvas->get<Canvas>()->matchFactor(), 0);   // a screen taller than the design follows its width
    const RectLayout* area = t.engine.scene().find("SafeArea")->get<RectLayout>();
    // The safe area starts 100 pixels up on a screen 2340 high, so the lower anchor is about
    // 0.0427.
    EXPECT_NEAR(area->anchorMin().y, 100.0f / 2340, 1e-6);
    EXPECT_EQ(area->offsetMin(), (Vector2{0, 0}));
    EXPECT_EQ(area->offsetMax(), (Vector2{0, 0}));
    // The new safe area covers the whole screen, so fitting again would move the lower anchor to
    // 0. That it still reads 100 / 2340 after two frames shows that the fit belongs to the start
    // step alone.
    t.engine.setScreenSize(1920, 1080);
    Screen::setSafeArea({0, 0, 1920, 1080});
    t.frames(2);
    EXPECT_EQ(canvas->get<Canvas>()->matchFactor(), 0);
    EXPECT_NEAR(area->anchorMin().y, 100.0f / 2340, 1e-6);
}
