// What the network draws, through real frames: the full-screen advert (texts, countdown, skip, every
// press taken, kept across loads) and the banner strip (size and place, under the advert, its press
// a click that reaches nothing below).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orvo/ad.h"
#include "orvo/advertisement_utility.h"
#include "platform/input/input_module.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/services/test_advert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/screen.h"
#include "platform/ui/text.h"
#include "support/headless.h"

namespace {

// A scene with a full-screen button and a component that reads the pointer directly, like the
// swipe; the service lives in it, and the network draws with its test view.
struct ViewRig {
    TestEngine t;
    SimulatedAdNetwork& net;
    TestAdvertView* view = nullptr;
    std::vector<std::string> clicks;
    int pressesSeen = 0;

    ViewRig() : net(t.engine.addModule<SimulatedAdNetwork>(AdsMode::Finish, [this] { return t.engine.realTime(); })) {
        auto owned = std::make_unique<TestAdvertView>(net, t.engine);
        view = owned.get();
        net.setView(std::move(owned));
        net.serve("banner", {"video", "rewardedVideo"});
        auto scene = [this](Scene& s) {
            Object& canvas = s.createObject("SceneCanvas");
            canvas.add<Canvas>().setSortOrder(30000);   // high, yet under every overlay
            Object& b = s.createObject("Everywhere", &canvas);
            b.add<RectLayout>();
            b.add<Button>().addHandler([this] { clicks.push_back("Everywhere"); });
            s.createObject("Swipe").add<Probe>().frame = [this](Probe&) {
                if (Pointer::primary().pressed()) ++pressesSeen;
            };
        };
        t.scene("A", [scene](Scene& s) {
            s.createObject("AdvertisementUtility").add<Orvo::AdvertisementUtility>().appSettingData.androidGameID = "g";
            scene(s);
        });
        t.scene("B", scene);
        t.start("A");
    }
    void tap(Vector2 at) {
        Pointer& p = t.engine.module<InputModule>()->pointer();
        p.queuePress(at);
        t.frames(1);
        p.queueRelease(at);
        t.frames(1);
    }
    std::string text(const char* name) {
        Object* o = t.engine.scene().find(name);
        return o && o->get<Text>() ? o->get<Text>()->text() : "(none)";
    }
};

}  // namespace

TEST(TestAdvertView, TheAdvertCoversTheScreenCountsDownAndTakesEveryPress) {
    ViewRig rig;
    rig.t.frames(61);
    Orvo::Ad::ShowInterstitial(0);
    rig.t.frames(1);
    ASSERT_NE(rig.view->advert(), nullptr);
    EXPECT_TRUE(rig.view->advert()->active());
    EXPECT_EQ(rig.text("AdvertTitle"), "Test advert");
    EXPECT_EQ(rig.text("AdvertPlacement"), "video");
    EXPECT_EQ(rig.text("AdvertSeconds"), "5");
    EXPECT_EQ(rig.text("AdSkipLabel"), "Skip");
    rig.t.frames(60);
    EXPECT_EQ(rig.text("AdvertSeconds"), "4");

    rig.tap({540, 960});   // on the scene's button, under the advert
    EXPECT_TRUE(rig.clicks.empty());
    EXPECT_EQ(rig.pressesSeen, 0);

    rig.t.engine.loadScene("B");   // the advert stays over the next scene
    rig.t.frames(1);
    ASSERT_NE(rig.view->advert(), nullptr);
    EXPECT_TRUE(rig.view->advert()->active());

    Capture cap;
    const auto skip = RectLayout::rectOf(*rig.t.engine.scene().find("AdSkip"));
    ASSERT_TRUE(skip);
    rig.tap(skip->center());
    rig.t.frames(1);
    EXPECT_EQ(cap.log(), std::vector<std::string>{"<Ad> video : Interstitial Skipped"});
    EXPECT_FALSE(rig.view->advert()->active());
    EXPECT_EQ(rig.t.engine.scene().find("AdSkip"), nullptr);   // hidden with the advert

    rig.tap({540, 960});   // the screen is the scene's again
    EXPECT_EQ(rig.clicks, std::vector<std::string>{"Everywhere"});
    EXPECT_EQ(rig.pressesSeen, 1);
}

TEST(TestAdvertView, TheBannerIsAStripAtTheBottomCentreOfTheSafeAreaUnderTheAdvert) {
    ViewRig rig;
    Screen::setSafeArea({0, 100, 1080, 1720});
    Capture cap;
    rig.t.frames(63);
    ASSERT_NE(rig.view->banner(), nullptr);
    EXPECT_TRUE(rig.view->banner()->active());
    Object* strip = rig.t.engine.scene().find("Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(RectLayout::rectOf(*strip), (ScreenRect{60, 100, 960, 150}));
    EXPECT_EQ(rig.text("BannerLabel"), "Test banner");

    rig.tap({540, 170});   // on the banner: a click for the banner alone
    rig.t.frames(1);
    EXPECT_EQ(cap.log().back(), "<Ad> Banner Click");
    EXPECT_TRUE(rig.clicks.empty());
    EXPECT_EQ(rig.pressesSeen, 0);
    rig.tap({540, 600});   // beside it the scene takes the press
    EXPECT_EQ(rig.clicks, std::vector<std::string>{"Everywhere"});

    Orvo::Ad::ShowInterstitial(0);
    rig.t.frames(1);
    ASSERT_NE(rig.view->advert(), nullptr);
    EXPECT_TRUE(Canvas::below(*rig.view->banner()->get<Canvas>(), *rig.view->advert()->get<Canvas>()));
    rig.tap({540, 170});   // the advert covers the banner too
    rig.t.frames(1);
    EXPECT_EQ(std::count(cap.log().begin(), cap.log().end(), "<Ad> Banner Click"), 1);

    Orvo::Ad::HideBanner();
    rig.t.frames(1);
    EXPECT_FALSE(rig.view->banner()->active());
}

TEST(TestAdvertView, ANetworkThatGoesTakesWhatItDrewWithIt) {
    TestEngine t;
    t.scene("S", [](Scene&) {});
    t.start("S");
    Ref<Object> drawn;
    {
        SimulatedAdNetwork net(AdsMode::Finish, [&t] { return t.engine.realTime(); });
        auto view = std::make_unique<TestAdvertView>(net, t.engine);
        TestAdvertView* v = view.get();
        net.setView(std::move(view));
        v->advertOpened("video", 5);
        drawn = v->advert()->ref();
        ASSERT_TRUE(drawn);
    }
    Object* skip = t.engine.scene().find("AdSkip");
    ASSERT_NE(skip, nullptr);
    skip->get<Button>()->click();   // its handler is gone with the network: nothing to call
    t.frames(1);
    EXPECT_FALSE(drawn);
}
