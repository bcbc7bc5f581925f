// Button clicks through real frames: which button takes a click, when its handlers run, and what is
// not a click.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/input_module.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "support/headless.h"

namespace {

// Sends presses, moves and releases through a running engine and records which button handlers
// fire. start builds the scene and must come before any gesture; a gesture queues pointer input
// and runs frames, and each button made by the rig appends its name to clicks, which the tests
// compare with the expected names. The handlers hold a pointer to the rig, so it has to stay where
// it was made. Table tests build a new rig per case, so no click or changed object carries over.
struct ClickRig {
    TestEngine te;
    std::vector<std::string> clicks;

    Pointer& pointer() { return te.engine.module<InputModule>()->pointer(); }
    Object& canvas(Scene& s, const std::string& name, int sortOrder) {
        Object& o = s.createObject(name);
        o.add<Canvas>().setSortOrder(sortOrder);
        return o;
    }
    // A button on the design-pixel rect (x, y, w, h) of its canvas: scale 1 on the default screen.
    Button& button(Scene& s, Object& parent, const std::string& name, float x, float y, float w, float h) {
        Object& o = s.createObject(name, &parent);
        auto& r = o.add<RectLayout>();
        // Both anchors sit in the parent's bottom left corner, which turns the offsets into plain
        // corner positions: x 440 and w 200 span 440 to 640.
        r.setAnchors({0, 0}, {0, 0});
        r.setOffsets({x, y}, {x + w, y + h});
        auto& b = o.add<Button>();
        // name is copied because the handler runs after this call has returned.
        b.addHandler([this, name] { clicks.push_back(name); });
        return b;
    }
    void start(const std::function<void(Scene&)>& build) {
        te.scene("S", build);
        te.start("S");
    }
    void press(Vector2 at) { pointer().queuePress(at); te.frames(1); }
    void move(Vector2 at) { pointer().queueMove(at); te.frames(1); }
    void release(Vector2 at) { pointer().queueRelease(at); te.frames(1); }
    // press and release run a frame each, so a tap takes two.
    void tap(Vector2 at) { press(at); release(at); }
    Object& object(const char* name) {
        for (const auto& o : te.sceneObjects().objects())
            if (o->name() == name) return *o;
        // A wrong name fails the test but still has to return an object, since the result is a
        // reference; the scene must hold at least one.
        ADD_FAILURE() << "no object " << name;
        return *te.sceneObjects().objects().front();
    }
};

}  // namespace

TEST(UiClicks, TheTopmostActiveEnabledButtonUnderThePointerTakesTheClick) {
    struct Case {
        const char* what;
        std::function<void(ClickRig&)> change;
        Vector2 at;
        std::vector<std::string> clicked;
    };
    // Inside all three buttons: Front1 spans 440 to 640 across and 860 to 1060 up, and Back2 and
    // Back1 surround it. Taking one out of play therefore shows which comes next below.
    const Vector2 centre{540, 960};
    const Case cases[] = {
        {"higher sort order beats scene order", [](ClickRig&) {}, centre, {"Front1"}},
        {"a hidden button takes nothing", [](ClickRig& r) { r.object("Front1").setActive(false); }, centre, {"Back2"}},
        {"a switched-off button takes nothing", [](ClickRig& r) { r.object("Front1").get<Button>()->setEnabled(false); },
         centre, {"Back2"}},
        {"a hidden canvas takes nothing", [](ClickRig& r) { r.object("Front").setActive(false); }, centre, {"Back2"}},
        {"a switched-off canvas takes nothing", [](ClickRig& r) { r.object("Front").get<Canvas>()->setEnabled(false); },
         centre, {"Back2"}},
        {"later in scene order is on top inside a canvas",
         [](ClickRig& r) { r.object("Front1").setActive(false); r.object("Back2").setActive(false); }, centre, {"Back1"}},
        {"sort order decides between canvases", [](ClickRig& r) { r.object("Front").get<Canvas>()->setSortOrder(-1); },
         centre, {"Back2"}},
        {"outside every button", [](ClickRig&) {}, {10, 10}, {}},
        {"the edge is inside", [](ClickRig&) {}, {440, 860}, {"Front1"}},
    };
    for (const Case& c : cases) {
        ClickRig rig;
        rig.start([&rig](Scene& s) {
            Object& front = rig.canvas(s, "Front", 1);   // made first, drawn on top by its sort order
            Object& back = rig.canvas(s, "Back", 0);
            rig.button(s, back, "Back1", 340, 760, 400, 400);
            rig.button(s, back, "Back2", 390, 810, 300, 300);
            rig.button(s, front, "Front1", 440, 860, 200, 200);
        });
        c.change(rig);
        rig.tap(c.at);
        EXPECT_EQ(rig.clicks, c.clicked) << c.what;
    }
}

TEST(UiClicks, HandlersRunInTheOrderAddedInTheFrameOfTheRelease) {
    ClickRig rig;
    std::vector<std::string> order;
    Button* go = nullptr;
    rig.start([&](Scene& s) {
        Object& c = rig.canvas(s, "Canvas", 0);
        go = &rig.button(s, c, "Go", 0, 0, 100, 100);
        // Second in line, as the rig has already added the handler that records the name. The
        // press is frame 1 and the release frame 2, which gives second frame=2.
        go->addHandler([&] {
            order.push_back("second frame=" + std::to_string(rig.te.engine.sceneFrames()));
            // Adding to the list while it is being run must not affect the click in progress. The
            // first click adds one such handler; the second tap runs it last and adds another that
            // waits.
            go->addHandler([&] { order.push_back("added during a click"); });
        });
        go->addHandler([&] { order.push_back("third"); });
        // Calling an empty std::function throws, so this one must not be called.
        go->addHandler({});   // an empty handler is no handler
    });
    rig.press({50, 50});
    EXPECT_TRUE(rig.clicks.empty());   // a press alone is no click
    rig.release({50, 50});
    EXPECT_EQ(rig.clicks, std::vector<std::string>{"Go"});
    EXPECT_EQ(order, (std::vector<std::string>{"second frame=2", "third"}));
    rig.tap({50, 50});
    EXPECT_EQ(order.back(), "added during a click");
}

TEST(UiClicks, APressAndAReleaseMustBothBeOnTheSameTopmostButton) {
    struct Case {
        const char* what;
        std::function<void(ClickRig&)> gesture;
        std::vector<std::string> clicked;
    };
    // A covers x 0 to 100 and B 200 to 300, so (250, 50) is on B and (500, 500) on neither. What
    // counts is the button at the press and at the release, not the path between.
    const Case cases[] = {
        {"press inside, release outside", [](ClickRig& r) { r.press({50, 50}); r.release({500, 500}); }, {}},
        {"press outside, release inside", [](ClickRig& r) { r.press({500, 500}); r.release({50, 50}); }, {}},
        {"out and back in before the release",
         [](ClickRig& r) { r.press({50, 50}); r.move({500, 500}); r.move({60, 60}); r.release({60, 60}); }, {"A"}},
        {"press on one button, release on another", [](ClickRig& r) { r.press({50, 50}); r.release({250, 50}); }, {}},
        {"hidden between press and release",
         [](ClickRig& r) { r.press({50, 50}); r.object("A").setActive(false); r.release({50, 50}); }, {}},
        {"switched off between press and release",
         [](ClickRig& r) { r.press({50, 50}); r.object("A").get<Button>()->setEnabled(false); r.release({50, 50}); }, {}},
        {"a tap inside one frame",
         [](ClickRig& r) { r.pointer().queuePress({50, 50}); r.pointer().queueRelease({50, 50}); r.te.frames(1); }, {"A"}},
    };
    for (const Case& c : cases) {
        ClickRig rig;
        rig.start([&rig](Scene& s) {
            Object& canvas = rig.canvas(s, "Canvas", 0);
            rig.button(s, canvas, "A", 0, 0, 100, 100);
            rig.button(s, canvas, "B", 200, 0, 100, 100);
        });
        c.gesture(rig);
        EXPECT_EQ(rig.clicks, c.clicked) << c.what;
    }
}
