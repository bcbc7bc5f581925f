// The advert formats against the simulated network: their log lines, their placement filter, the
// rewarded video's actions, and what happens to a request that is not ready or meets an error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/manual_network.h"
#include "orvo/action.h"
#include "orvo/advertisement_banner.h"
#include "orvo/advertisement_interstitial.h"
#include "orvo/advertisement_video.h"
#include "support/headless.h"

using namespace Orvo;

namespace {

// The "<Ad>" lines of the capture, in order.
std::vector<std::string> adLines(const Capture& cap) {
    // Keeps the lines that begin with "<Ad> " and the three words written by the test actions, in
    // log order. Calling rfind with position 0 matches at the start of the line only. Anything
    // else logged is left out, so tests that expect silence read cap.log() directly.
    std::vector<std::string> out;
    for (const auto& l : cap.log())
        if (l.rfind("<Ad> ", 0) == 0 || l == "Finish" || l == "Skip" || l == "Failed") out.push_back(l);
    return out;
}

// Actions that write the video panel's words into the log.
Action logs(const char* word) {
    // The lambda keeps the pointer, not a copy of the text, so the word must outlive the action.
    // The callers pass string literals.
    return [word] { Log::line(word); };
}

}  // namespace

TEST(AdvertFormats, ARequestThatIsNotReadyRegistersLogsAndKeepsNothing) {
    ManualNetwork m(AdsMode::Finish);   // not ready before a second has passed
    Capture cap;
    // The temporary owner ends with this statement. As the request was not registered, nothing
    // else holds the object.
    AdvertisementInterstitial::create(m.net)->ShowInterstitial("video");
    int called = 0;
    // Watches the video without owning it, so the test can tell whether anything still holds it
    // once the inner scope has ended.
    std::weak_ptr<AdvertisementVideo> video;
    {
        auto v = AdvertisementVideo::create(m.net);
        video = v;
        v->ShowRewardedVideo("rewardedVideo", [&] { ++called; }, [&] { ++called; }, [&] { ++called; });
        EXPECT_FALSE(v->onFinished);   // the actions are not kept
    }
    EXPECT_TRUE(video.expired());
    EXPECT_EQ(m.net.listenerCount(), 0u);
    // Runs well past the second after which adverts are ready, which shows that the refused
    // requests are not taken up later.
    m.advance(10);
    EXPECT_TRUE(cap.log().empty());
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(cap.events("ad").empty() || traceValue(cap.events("ad")[0], "what") != "show");
}

TEST(AdvertFormats, AWatchedVideoRunsItsActionThenLogsThenUnregisters) {
    ManualNetwork m(AdsMode::Finish);
    // Brings the network to the point where it is ready; a request made earlier would be dropped,
    // as in the test above.
    m.advance(1);
    Capture cap;
    std::weak_ptr<AdvertisementVideo> watch;
    {
        auto v = AdvertisementVideo::create(m.net);
        watch = v;
        v->ShowRewardedVideo("rewardedVideo", [&] {
            Log::line("Finish");
            EXPECT_EQ(m.net.listenerCount(), 1u);   // still registered while its action runs
        }, logs("Skip"), logs("Failed"));
    }
    EXPECT_FALSE(watch.expired());   // the network holds it
    m.advance(6);
    // "Finish" stands between the two advert lines: the action runs first, and the result line is
    // written after it.
    EXPECT_EQ(adLines(cap), (std::vector<std::string>{"<Ad> rewardedVideo : Video Start", "Finish",
                                                      "<Ad> rewardedVideo : Video Finished"}));
    // Unregistering released the last owner. The video lives exactly as long as the network needs
    // it, although the caller let go right after the request.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(m.net.listenerCount(), 0u);
}

TEST(AdvertFormats, EachResultCallsOnlyItsOwnActionAndAnAbsentOneIsSkipped) {
    struct Case {
        AdsMode mode;
        // When false, just the action for a skipped video is null; the other two are still passed.
        bool withActions;
        std::vector<std::string> lines;
    };
    // The lines also show which modes get as far as a start. Skip logs Video Start first, while
    // Fail and Error go straight to their result, and Error runs none of the three actions.
    const Case cases[] = {
        {AdsMode::Skip, true, {"<Ad> rewardedVideo : Video Start", "Skip", "<Ad> rewardedVideo : Video Skipped"}},
        {AdsMode::Skip, false, {"<Ad> rewardedVideo : Video Start", "<Ad> rewardedVideo : Video Skipped"}},
        {AdsMode::Fail, true, {"Failed", "<Ad> rewardedVideo : Video Failed"}},
        {AdsMode::Error, true, {"<Ad> rewardedVideo : Video Error = simulated network error"}},
    };
    for (const Case& c : cases) {
        ManualNetwork m(c.mode);
        m.advance(1);
        Capture cap;
        auto v = AdvertisementVideo::create(m.net);
        if (c.withActions)
            v->ShowRewardedVideo("rewardedVideo", logs("Finish"), logs("Skip"), logs("Failed"));
        else
            v->ShowRewardedVideo("rewardedVideo", logs("Finish"), nullptr, logs("Failed"));
        m.advance(3);
        EXPECT_EQ(adLines(cap), c.lines) << toString(c.mode);
        EXPECT_EQ(m.net.listenerCount(), 0u);
    }
}

TEST(AdvertFormats, AnInterstitialLogsItsStartAndResultThenUnregisters) {
    ManualNetwork m(AdsMode::Finish);
    m.advance(1);
    Capture cap;
    // Nothing here keeps the interstitial. Its registration with the network holds it until the
    // result arrives.
    AdvertisementInterstitial::create(m.net)->ShowInterstitial("video");
    m.advance(6);
    EXPECT_EQ(adLines(cap), (std::vector<std::string>{"<Ad> video : Interstitial Start",
                                                      "<Ad> video : Interstitial Finished"}));
    EXPECT_EQ(m.net.listenerCount(), 0u);
}

TEST(AdvertFormats, AnotherPlacementsProgressIsIgnoredAndTheRequestStaysRegistered) {
    ManualNetwork m(AdsMode::Finish);
    m.advance(1);
    Capture cap;
    auto v = AdvertisementVideo::create(m.net);
    int finished = 0;
    v->ShowRewardedVideo("rewardedVideo", [&] { ++finished; }, nullptr, nullptr);
    // The callbacks are called by hand with an ID other than the requested "rewardedVideo". No
    // network time passes after the request, so the log stays empty unless one of these calls gets
    // through the filter.
    v->OnAdsReady("video");
    v->OnAdsDidStart("video");
    v->OnAdsDidFinish("video", ShowResult::Finished);
    v->OnAdsDidFinish("RewardedVideo", ShowResult::Finished);   // equality is case-sensitive
    EXPECT_TRUE(cap.log().empty());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(m.net.listenerCount(), 1u);
    auto i = AdvertisementInterstitial::create(m.net);
    // Set directly instead of through ShowInterstitial, so this object filters by "video" without
    // being registered.
    i->placementID = "video";
    // The mismatched result is ignored and the matching ready call below is logged, so the single
    // line expected shows the filter working both ways.
    i->OnAdsDidFinish("rewardedVideo", ShowResult::Finished);
    i->OnAdsReady("video");
    EXPECT_EQ(cap.log(), std::vector<std::string>{"<Ad> video : Interstitial Ready"});
}

TEST(AdvertFormats, OneErrorReachesEveryPendingRequestWhichEachUnregister) {
    ManualNetwork m(AdsMode::Finish);
    m.advance(1);
    Capture cap;
    int called = 0;
    AdvertisementInterstitial::create(m.net)->ShowInterstitial("video");
    AdvertisementVideo::create(m.net)->ShowRewardedVideo("rewardedVideo", [&] { ++called; }, [&] { ++called; },
                                                           [&] { ++called; });
    ASSERT_EQ(m.net.listenerCount(), 2u);
    // Both requests are still registered at this point, and the network reports this failed show
    // to each of them.
    m.net.show("nope");   // an error for a placement neither asked for: errors carry no placement
    m.advance(1.0 / 60);
    // Only the interstitial got as far as starting, yet both requests log the error, in the order
    // in which they registered.
    EXPECT_EQ(cap.log(), (std::vector<std::string>{"<Ad> video : Interstitial Start",
                                                   "<Ad> video : Interstitial Error = unknown placement nope",
                                                   "<Ad> rewardedVideo : Video Error = unknown placement nope"}));
    EXPECT_EQ(m.net.listenerCount(), 0u);
    // An error is not the same as a failed result: none of the three actions runs, not even the
    // one for failure.
    EXPECT_EQ(called, 0);
}

TEST(AdvertFormats, BannerLinesAndAnEmptyErrorMessage) {
    ManualNetwork m(AdsMode::Finish);
    Capture cap;
    auto banner = AdvertisementBanner::create(m.net);
    banner->Initialize("banner");
    EXPECT_EQ(banner->placementID, "banner");
    m.advance(1);
    // The error and click callbacks are called by hand, after the network has had a second to
    // produce the load line.
    banner->BannerLoadOptionErrorCallBack("");
    banner->BannerOptionClickCallBack();
    EXPECT_EQ(cap.log(), (std::vector<std::string>{"<Ad> Banner Load", "<Ad> Banner Load Error = ",
                                                   "<Ad> Banner Click"}));
}

TEST(AdvertFormats, AVideoWhoseActionTargetIsGoneStillLogsAndUnregisters) {
    TestEngine t;
    t.scene("S", [](Scene& s) { s.createObject("Lock"); });
    t.start("S");
    // The network has its own clock, separate from the engine's. Calling t.frames moves the scene
    // and m.advance moves the video.
    ManualNetwork m(AdsMode::Finish);
    m.advance(1);
    Capture cap;
    Object* lock = t.engine.scene().find("Lock");
    int ran = 0;
    // The action is tied to a reference to the lock, not to the raw pointer, so it can tell that
    // the object has gone and skip its body.
    AdvertisementVideo::create(m.net)->ShowRewardedVideo(
        "rewardedVideo", actionFor(lock->ref(), [&](Object& o) { ++ran; o.scene().remove(o); }), nullptr, nullptr);
    t.engine.scene().remove(*lock);   // the scene goes on without it
    // Lets the removal take effect before the video gets time to finish.
    t.frames(1);
    m.advance(6);
    EXPECT_EQ(ran, 0);
    // The skipped action does not cut the request short: the start and finish lines are both
    // written, and the listener count returns to 0.
    EXPECT_EQ(adLines(cap), (std::vector<std::string>{"<Ad> rewardedVideo : Video Start",
                                                      "<Ad> rewardedVideo : Video Finished"}));
    EXPECT_EQ(m.net.listenerCount(), 0u);
}
