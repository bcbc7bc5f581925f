// The advert service and its facade through real frames: the singleton, the start step's banner,
// the waiting banner routines, the pause, a reloaded scene, the settings it asks with, and the
// index check of the show calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "orvo/ad.h"
#include "orvo/advertisement_utility.h"
#include "platform/services/simulated_ad_network.h"
#include "support/headless.h"

using namespace Orvo;

namespace {

// Settings as the shipped files have them.
void configure(AdvertisementUtility& s) {
    // A non-empty id and test mode both differ from the fresh settings, which ask with an empty id
    // and live mode.
    s.appSettingData.androidGameID = "cleave-test";
    s.appSettingData.testMode = true;
}

// A scene holding the service (and optionally a probe built after it).
SceneBuilder serviceScene(const std::function<void(Probe&)>& probeCreate = nullptr) {
    // The callback is captured by value because the builder outlives this call and runs again
    // whenever its scene is loaded again. The service is added first, so the probe's callback
    // already finds it.
    return [probeCreate](Scene& s) {
        configure(s.createObject("AdvertisementUtility").add<AdvertisementUtility>());
        if (probeCreate) s.createObject("Probe").add<Probe>().create = probeCreate;
    };
}

// The engine is declared before the network reference because the reference is initialised from
// it. The network's clock reads the engine's real time through this, so the object has to stay
// where it was built; that clock also keeps going when the time scale is 0.
struct AdEngine {
    TestEngine t;
    SimulatedAdNetwork& net;
    explicit AdEngine(AdsMode mode = AdsMode::Finish)
        : net(t.engine.addModule<SimulatedAdNetwork>(mode, [this] { return t.engine.realTime(); })) {
        net.serve("banner", {"video", "rewardedVideo"});
    }
};

// Keeps the advert lines of the log in order. Searching backwards from position 0 can match only
// at the very start, so a line that merely contains the tag further on is left out.
std::vector<std::string> adLines(const Capture& cap) {
    std::vector<std::string> out;
    for (const auto& l : cap.log())
        if (l.rfind("<Ad> ", 0) == 0) out.push_back(l);
    return out;
}

// Reduces each advert event to its action and placement, such as "ready video", so tests can
// compare the order without the other fields. The initialisation is expected as "init -".
std::vector<std::string> adTrace(const Capture& cap) {
    std::vector<std::string> out;
    for (const auto& l : cap.events("ad")) out.push_back(traceValue(l, "what") + " " + traceValue(l, "placement"));
    return out;
}

// An advertising service that is always ready and writes down what it is asked.
class SpyNetwork : public AdvertisingNetwork {
public:
    // One list for all kinds of call, so a test can check the order between them, for example that
    // the banner is loaded before its readiness is asked.
    std::vector<std::string> calls;
    void initialize(const std::string& id, bool test) override {
        calls.push_back("initialize \"" + id + "\" " + (test ? "test" : "live"));
    }
    // The interface makes this query const, yet it has to be written down too. The cast is valid
    // because the module itself is not a const object. Answering true at once means a banner
    // routine has nothing to wait for.
    bool isReady(std::string_view p) const override {
        const_cast<SpyNetwork*>(this)->calls.push_back("isReady " + std::string(p));
        return true;
    }
    void show(const std::string& p) override { calls.push_back("show " + p); }
    // Listeners are dropped, so an advert shown through this network never reports an outcome. The
    // banner options are ignored in the same way, and no load callback runs.
    void addListener(std::shared_ptr<AdsListener>) override {}
    void removeListener(const AdsListener&) override {}
    void setBannerPosition(BannerPosition) override {}
    void loadBanner(const std::string& p, BannerLoadOptions) override { calls.push_back("loadBanner " + p); }
    void showBanner(const std::string& p, BannerShowOptions) override { calls.push_back("showBanner " + p); }
    void hideBanner(bool destroy) override { calls.push_back(destroy ? "hideBanner destroy" : "hideBanner"); }
};

}  // namespace

TEST(AdvertisementUtility, WithoutAServiceEveryAdCallDoesNothing) {
    AdEngine e;
    e.t.scene("Empty", [](Scene&) {});
    e.t.start("Empty");
    Capture cap;
    int called = 0;
    Ad::ShowBanner();
    Ad::HideBanner();
    Ad::ShowInterstitial(0);
    Ad::ShowRewardedVideo(0, [&] { ++called; }, [&] { ++called; }, [&] { ++called; });
    Ad::ShowInterstitial(7);   // no service: not even the index is looked at
    // Eight seconds at 60 frames a second, longer than the five-second countdown of a simulated
    // video, so a late callback or log line would still be caught.
    e.t.frames(60 * 8);
    EXPECT_TRUE(cap.log().empty());
    EXPECT_TRUE(cap.events("ad").empty());
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(SingletonComponent<AdvertisementUtility>::IsNullInstance());
}

TEST(AdvertisementUtility, StartsTheBannerAndAHideBeforeTheStartStepDoesNothing) {
    AdEngine e;
    // The probe hides the banner while the scene is being created, when the service exists but its
    // banner does not.
    e.t.scene("Service", serviceScene([](Probe&) { Ad::HideBanner(); }));
    Capture cap;
    e.t.start("Service");
    auto service = SingletonComponent<AdvertisementUtility>::Instance();
    ASSERT_TRUE(service);
    EXPECT_FALSE(service->orvoBanner);   // until the start step
    e.t.frames(1);
    ASSERT_TRUE(service->orvoBanner);
    EXPECT_EQ(service->orvoBanner->placementID, "banner");
    // A second and a half leaves room for the network's load and for the routine, which looks
    // again every half second, to notice it.
    e.t.frames(90);
    EXPECT_EQ(adLines(cap), (std::vector<std::string>{"<Ad> Banner Load", "<Ad> Banner Show"}));
    EXPECT_EQ(adTrace(cap), (std::vector<std::string>{"init -", "ready video", "ready rewardedVideo", "ready banner",
                                                      "banner_show banner"}));
    EXPECT_TRUE(e.net.bannerVisible());
}

TEST(AdvertisementUtility, EveryWaitingBannerRoutineShowsAndAHideStopsNone) {
    AdEngine e;
    e.t.scene("Service", serviceScene());
    Capture cap;
    e.t.start("Service");
    e.t.frames(2);            // the start step's routine waits
    Ad::ShowBanner();         // a second one
    Ad::HideBanner();         // not shown yet: nothing to hide, and both routines keep waiting
    e.t.frames(70);
    // Two routines wait on a single load, so there is one Load line but one Show line for each
    // routine.
    EXPECT_EQ(adLines(cap), (std::vector<std::string>{"<Ad> Banner Load", "<Ad> Banner Show", "<Ad> Banner Show"}));
    Ad::HideBanner();
    e.t.frames(1);
    Ad::ShowBanner();   // ready now: shows inside the call, without a new load
    e.t.frames(1);
    EXPECT_EQ(adLines(cap), (std::vector<std::string>{"<Ad> Banner Load", "<Ad> Banner Show", "<Ad> Banner Show",
                                                      "<Ad> Banner Hide", "<Ad> Banner Show"}));
}

TEST(AdvertisementUtility, ABannerNotReadyDuringAPauseShowsOnlyOnceTheGameRunsAgain) {
    AdEngine e;
    e.t.scene("Service", serviceScene());
    Capture cap;
    e.t.start("Service");
    // The pause begins before the first frame, so the start step's routine asks for the banner and
    // then waits on game time that stands still.
    e.t.engine.setTimeScale(0);
    e.t.frames(60 * 3);   // the network loads the banner on the run's clock, paused or not
    EXPECT_EQ(adLines(cap), std::vector<std::string>{"<Ad> Banner Load"});
    e.t.engine.setTimeScale(1);
    // Half a second is 30 frames; the bounds of 29 and 32 allow for where the wait falls between
    // frames. The lower bound matters most: a banner shown straight after the pause would end the
    // loop too early. 120 is only the limit for giving up.
    const int frames = e.t.framesUntil([&] { return adLines(cap).size() == 2; }, 120);
    EXPECT_EQ(adLines(cap).back(), "<Ad> Banner Show");
    EXPECT_GE(frames, 29);   // the routine's half second of game time comes first
    EXPECT_LE(frames, 32);
}

TEST(AdvertisementUtility, ReloadingTheServicesSceneKeepsOneServiceAndOneBanner) {
    AdEngine e;
    e.t.scene("Service", serviceScene());
    e.t.scene("Other", [](Scene&) {});
    Capture cap;
    e.t.start("Service");
    e.t.frames(2);
    auto first = SingletonComponent<AdvertisementUtility>::Instance();
    e.t.engine.loadScene("Other");
    e.t.frames(1);
    EXPECT_EQ(SingletonComponent<AdvertisementUtility>::Instance(), first);   // kept across the load
    e.t.engine.loadScene("Service");
    // Loading the scene again builds a second service beside the kept one. After these frames just
    // one may be left, and it has to be the first.
    e.t.frames(3);
    EXPECT_EQ(SingletonComponent<AdvertisementUtility>::Instance(), first);
    EXPECT_EQ(e.t.engine.scene().findAll<AdvertisementUtility>(true).size(), 1u);
    e.t.frames(120);
    EXPECT_EQ(adLines(cap), (std::vector<std::string>{"<Ad> Banner Load", "<Ad> Banner Show"}));
    const auto trace = adTrace(cap);
    // The reload brings a second initialisation of the network, which is expected, but it must not
    // bring a second banner.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "init -"), 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "banner_show banner"), 1);
}

TEST(AdvertisementUtility, FreshSettingsAskForTheDefaultPlacementsWithNoIdAndNoTestMode) {
    TestEngine t;
    SpyNetwork& spy = t.engine.addModule<SpyNetwork>();
    // configure is left out on purpose here, so the service asks with the values its settings are
    // born with.
    t.scene("Service", [](Scene& s) { s.createObject("Service").add<AdvertisementUtility>(); });
    t.start("Service");
    t.frames(1);
    Ad::ShowInterstitial(0);
    Ad::ShowRewardedVideo(0, nullptr, nullptr, nullptr);
    // The spy is ready at once, so the banner goes through load, check and show within the single
    // frame, before the interstitial is asked for. Each show is preceded by a readiness check of
    // the same placement.
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"initialize \"\" live", "loadBanner banner", "isReady banner",
                                                   "showBanner banner", "isReady video", "show video",
                                                   "isReady rewardedVideo", "show rewardedVideo"}));
}

TEST(AdvertisementUtility, AnIndexOutsideThePlacementsLogsOneLineAndRequestsNothing) {
    TestEngine t;
    SpyNetwork& spy = t.engine.addModule<SpyNetwork>();
    t.scene("Service", [](Scene& s) {
        auto& service = s.createObject("Service").add<AdvertisementUtility>();
        // Two entries make 0 and 1 valid, so index 2 is the first one past the end. The rewarded
        // array keeps its default single entry, which puts index 1 just outside it.
        service.placementIDData.interstitialPlacementIDArray = {"video", "video2"};
    });
    t.start("Service");
    t.frames(1);
    // Drops the calls of the start step, so the empty list below speaks only for the three bad
    // requests.
    spy.calls.clear();
    Capture cap;
    int called = 0;
    Ad::ShowInterstitial(2);
    Ad::ShowInterstitial(-1);
    Ad::ShowRewardedVideo(1, [&] { ++called; }, [&] { ++called; }, [&] { ++called; });
    t.frames(10);
    EXPECT_TRUE(spy.calls.empty());
    // A refused request calls none of its three callbacks, not even the one for failure, so a
    // caller cannot count on hearing back.
    EXPECT_EQ(called, 0);
    ASSERT_EQ(cap.log().size(), 3u);
    EXPECT_EQ(cap.log()[0], "orvo: Service: there is no interstitial placement at index 2 (the array holds 2); no "
                            "advert is requested");
    EXPECT_NE(cap.log()[1].find("index -1 (the array holds 2)"), std::string::npos);
    EXPECT_NE(cap.log()[2].find("no rewarded video placement at index 1 (the array holds 1)"), std::string::npos);
}

TEST(AdvertisementUtility, AServiceWithoutANetworkSaysSoOnceAndDoesNothing) {
    TestEngine t;
    t.scene("Service", serviceScene());
    Capture cap;
    t.start("Service");
    t.frames(30);
    Ad::ShowInterstitial(0);
    Ad::ShowBanner();
    // The start step, thirty frames and two direct calls all meet the missing network, yet the log
    // holds a single line. The capture starts before the scene so that line cannot be missed.
    ASSERT_EQ(cap.log().size(), 1u);
    EXPECT_NE(cap.log()[0].find("orvo: AdvertisementUtility: no advertising network"), std::string::npos);
}

TEST(AdvertisementUtility, AServiceFromAnEngineThatHasShutDownReadsAsAbsent) {
    {
        // The engine lives only inside this block. The singleton is reached through static calls,
        // so it must not still offer the old service once the engine is destroyed.
        AdEngine e;
        e.t.scene("Service", serviceScene());
        e.t.start("Service");
        e.t.frames(2);
        EXPECT_FALSE(SingletonComponent<AdvertisementUtility>::IsNullInstance());
    }
    EXPECT_TRUE(SingletonComponent<AdvertisementUtility>::IsNullInstance());
    // A second engine in the same process must start without a service. Seven seconds of frames
    // leave time for anything held over from the first engine to show itself.
    AdEngine next;
    next.t.scene("Empty", [](Scene&) {});
    next.t.start("Empty");
    Capture cap;
    Ad::ShowInterstitial(0);
    next.t.frames(60 * 7);
    EXPECT_TRUE(cap.log().empty());
}

TEST(AdvertisementUtility, CallbacksDueAfterTheServiceIsGoneAreDropped) {
    AdEngine e;
    e.t.scene("Service", serviceScene());
    Capture cap;
    e.t.start("Service");
    e.t.frames(2);   // the banner's load is under way and its routine waits
    auto service = SingletonComponent<AdvertisementUtility>::Instance();
    // Held weakly so the test does not keep the banner alive; otherwise the check for expiry could
    // never succeed.
    std::weak_ptr<AdvertisementBanner> banner = service->orvoBanner;
    e.t.engine.scene().remove(service->object());
    e.t.frames(120);   // the load completes, with no banner left to hear it
    EXPECT_TRUE(banner.expired());
    EXPECT_TRUE(adLines(cap).empty());
    // Shows that the load really finished. Without this check, the empty log could also mean that
    // the network had not got that far.
    EXPECT_TRUE(e.net.bannerLoaded());
    Ad::ShowBanner();   // no service: nothing
    EXPECT_TRUE(adLines(cap).empty());
}

TEST(AdvertisementUtility, AnEngineShutDownWithAdvertsUnderWayLeavesNothingBehind) {
    // Declared outside the block because it is read after the engine has been destroyed.
    std::weak_ptr<AdvertisementBanner> banner;
    {
        AdEngine e;
        e.t.scene("Service", serviceScene());
        e.t.start("Service");
        e.t.frames(61);
        // The advert is cut off in its countdown, so this callback must not run, neither in the
        // one frame that follows nor during the teardown.
        Ad::ShowRewardedVideo(0, [] { ADD_FAILURE() << "no outcome after shutdown"; }, nullptr, nullptr);
        Ad::ShowInterstitial(0);   // waits its turn
        e.t.frames(1);
        banner = SingletonComponent<AdvertisementUtility>::Instance()->orvoBanner;
        // Confirms that listeners are still registered, so the shutdown really happens with
        // adverts pending.
        EXPECT_EQ(e.net.listenerCount(), 2u);
    }
    EXPECT_TRUE(banner.expired());
}

TEST(AdvertisementUtility, AnAdvertRunsOnTheRunsClockWhileTheGameIsPaused) {
    AdEngine e;
    e.t.scene("Service", serviceScene());
    e.t.start("Service");
    // Just over a second of running, so the network has the video ready before the pause begins.
    e.t.frames(61);
    e.t.engine.setTimeScale(0);
    Capture cap;
    std::vector<std::string> heard;
    Ad::ShowRewardedVideo(0, [&] { heard.push_back("finished"); }, nullptr, nullptr);
    // Five seconds at 60 frames a second are 300 frames, with up to two more for the outcome to
    // arrive. The countdown passes only because the network reads real time; on game time the loop
    // would run to its limit of 600.
    const int frames = e.t.framesUntil([&] { return !heard.empty(); }, 60 * 10);
    EXPECT_GE(frames, 300);   // the five-second countdown, paused game or not
    EXPECT_LE(frames, 302);
    EXPECT_EQ(adLines(cap).back(), "<Ad> rewardedVideo : Video Finished");
}
