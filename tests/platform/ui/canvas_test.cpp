// A full-screen overlay kept across loads: above every scene canvas, taking every press from the
// components that read the pointer, while its own buttons still click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_module.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "support/headless.h"

namespace {

// A button filling the design-pixel rect (x, y, w, h) of its canvas (scale 1 on the default screen).
Button& button(Scene& s, Object& canvas, const std::string& name, float x, float y, float w, float h,
               std::vector<std::string>& clicks) {
    Object& o = s.createObject(name, &canvas);
    auto& r = o.add<RectLayout>();
    r.setAnchors({0, 0}, {0, 0});
    r.setOffsets({x, y}, {x + w, y + h});
    auto& b = o.add<Button>();
    b.addHandler([&clicks, name] { clicks.push_back(name); });
    return b;
}

// A press and its release at `at`, two frames each: what the swipe probe saw of the pointer meanwhile.
std::vector<std::string> gestureAt(TestEngine& te, std::vector<std::string>& swipe, Vector2 at) {
    swipe.clear();
    Pointer& p = te.engine.module<InputModule>()->pointer();
    p.queuePress(at);
    te.frames(2);
    p.queueRelease(at);
    te.frames(2);
    return swipe;
}

struct OverlayRig {
    TestEngine te;
    std::vector<std::string> clicks;
    std::vector<std::string> swipe;   // what a swipe-like component read: "P", "H", "R" per frame
    Ref<Object> overlay;

    explicit OverlayRig(PointerCapture capture) {
        auto scene = [this](Scene& s) {
            // The scene's own canvas sorts far above the overlay's number: the overlay stays on top.
            Object& c = s.createObject("SceneCanvas");
            c.add<Canvas>().setSortOrder(1000);
            button(s, c, "Pause", 0, 0, 1080, 1920, clicks);
            s.createObject("Swipe").add<Probe>().frame = [this](Probe&) {
                const Pointer& p = Pointer::primary();
                swipe.push_back(std::string(p.pressed() ? "P" : "") + (p.held() ? "H" : "") + (p.released() ? "R" : ""));
            };
        };
        te.scene("A", scene);
        te.scene("B", scene);
        te.scene("Boot", [this, capture](Scene& s) {
            Object& o = s.createObject("Advert");
            o.add<Canvas>().makeOverlay(capture);
            // A strip across the bottom and a skip button at the top right.
            Object& strip = s.createObject("Strip", &o);
            auto& r = strip.add<RectLayout>();
            r.setAnchors({0, 0}, {1, 0});
            r.setOffsets({0, 0}, {0, 150});
            strip.add<Image>();
            button(s, o, "AdSkip", 880, 1720, 200, 200, clicks);
            overlay = o.ref();
            te.engine.loadScene("A");
        });
        te.start("Boot");
        te.frames(1);
    }
    void tap(Vector2 at) {
        Pointer& p = te.engine.module<InputModule>()->pointer();
        p.queuePress(at);
        te.frames(1);
        p.queueRelease(at);
        te.frames(1);
        swipe.clear();
    }
    std::vector<std::string> gesture(Vector2 at) { return gestureAt(te, swipe, at); }
};

const std::vector<std::string> kUnseen{"", "", "", ""};
const std::vector<std::string> kSeen{"PH", "H", "R", ""};

}  // namespace

TEST(UiOverlay, AWholeScreenOverlayTakesEveryPressAcrossASceneLoad) {
    OverlayRig rig(PointerCapture::WholeScreen);
    ASSERT_EQ(rig.te.engine.sceneName(), "A");
    ASSERT_TRUE(rig.overlay);
    EXPECT_EQ(rig.gesture({540, 960}), kUnseen);
    EXPECT_TRUE(rig.clicks.empty());   // the scene's full-screen button lies under the overlay

    rig.te.engine.loadScene("B");
    rig.te.frames(1);
    ASSERT_TRUE(rig.overlay);
    rig.tap({980, 1820});
    EXPECT_EQ(rig.clicks, std::vector<std::string>{"AdSkip"});
    EXPECT_EQ(rig.gesture({980, 1820}), kUnseen);   // a press on the overlay's own button is hidden too

    rig.clicks.clear();
    rig.overlay->setActive(false);
    EXPECT_EQ(rig.gesture({540, 960}), kSeen);
    EXPECT_EQ(rig.clicks, std::vector<std::string>{"Pause"});
}

TEST(UiOverlay, ACaptureLastsFromThePressToItsReleaseWhateverHappensMeanwhile) {
    OverlayRig rig(PointerCapture::WholeScreen);
    Pointer& p = rig.te.engine.module<InputModule>()->pointer();
    rig.swipe.clear();
    p.queuePress({540, 960});
    rig.te.frames(1);
    rig.overlay->setActive(false);   // the advert closes while the finger is still down
    rig.te.frames(1);
    p.queueRelease({540, 960});
    rig.te.frames(2);
    EXPECT_EQ(rig.swipe, kUnseen);
    EXPECT_TRUE(rig.clicks.empty());   // the press went down on no button
}

TEST(UiOverlay, AnOverlayCapturingOnItsElementsTakesOnlyPressesOnThem) {
    OverlayRig rig(PointerCapture::OnElements);
    EXPECT_EQ(rig.gesture({540, 75}), kUnseen);    // on the strip
    EXPECT_EQ(rig.gesture({540, 960}), kSeen);     // beside it: the scene sees the press and its button clicks
    EXPECT_EQ(rig.clicks, std::vector<std::string>{"Pause"});
}

// A song's canvas: a press on its pause button is the button's alone (no swipe begins), while presses
// on its pictures and beside them reach the swipe.
TEST(UiCapture, ACanvasCapturingOnItsButtonsHidesOnlyPressesOnThem) {
    TestEngine te;
    std::vector<std::string> clicks, swipe;
    te.scene("A", [&](Scene& s) {
        Object& c = s.createObject("Canvas");
        c.add<Canvas>().setPointerCapture(PointerCapture::OnButtons);
        button(s, c, "PauseButton", 880, 1720, 200, 200, clicks);
        Object& picture = s.createObject("Gauge", &c);
        auto& r = picture.add<RectLayout>();
        r.setAnchors({0, 0}, {0, 0});
        r.setOffsets({0, 1500}, {800, 1600});
        picture.add<Image>();
        s.createObject("Swipe").add<Probe>().frame = [&swipe](Probe&) {
            const Pointer& p = Pointer::primary();
            swipe.push_back(std::string(p.pressed() ? "P" : "") + (p.held() ? "H" : "") + (p.released() ? "R" : ""));
        };
    });
    te.start("A");
    te.frames(1);
    auto gesture = [&](Vector2 at) { return gestureAt(te, swipe, at); };
    EXPECT_EQ(gesture({980, 1820}), kUnseen);
    EXPECT_EQ(clicks, std::vector<std::string>{"PauseButton"});
    EXPECT_EQ(gesture({400, 1550}), kSeen);   // on the picture
    EXPECT_EQ(gesture({540, 900}), kSeen);    // on nothing
    EXPECT_EQ(clicks.size(), 1u);
}
