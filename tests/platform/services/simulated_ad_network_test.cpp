// The simulated advertising network on a manual clock: readiness, the full-screen adverts of every
// --ads mode, the banner, and the safety of its listener and callback delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/manual_network.h"
#include "support/headless.h"

namespace {

// Writes what it hears into a shared journal, prefixed with its name.
class JournalListener : public AdsListener {
public:
    // The journal is held by reference and must outlive the listener. Listeners sharing one vector
    // interleave their entries, which shows the order of delivery.
    JournalListener(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
    std::function<void()> onAny;   // runs after each entry is written

    void OnAdsReady(const std::string& p) override { note("ready " + p); }
    void OnAdsDidError(const std::string& m) override { note("error " + m); }
    void OnAdsDidStart(const std::string& p) override { note("start " + p); }
    void OnAdsDidFinish(const std::string& p, ShowResult r) override { note("finish " + p + " " + toString(r)); }

private:
    // The entry goes in before onAny runs, so a hook that removes this very listener still leaves
    // a record of the call that triggered it.
    void note(const std::string& what) {
        journal_.push_back(name_ + ": " + what);
        if (onAny) onAny();
    }
    std::string name_;
    std::vector<std::string>& journal_;
};

// The manual network with a listener that writes into the journal.
struct ListenedNetwork : ManualNetwork {
    std::vector<std::string> journal;
    std::shared_ptr<JournalListener> listener = std::make_shared<JournalListener>("L", journal);
    // The listener is added before initialize is called, so the first ready reports already reach
    // it.
    explicit ListenedNetwork(AdsMode mode, bool init = true) : ManualNetwork(mode, false) {
        net.addListener(listener);
        if (init) net.initialize("game-1", true);
    }
};

}  // namespace

TEST(SimulatedAdNetwork, PlacementsBecomeReadyOneSecondAfterInitialise) {
    ListenedNetwork m(AdsMode::Finish);
    m.advance(0.95);
    EXPECT_FALSE(m.net.isReady("video"));
    EXPECT_TRUE(m.journal.empty());
    m.advance(0.05);
    EXPECT_TRUE(m.net.isReady("video"));
    EXPECT_TRUE(m.net.isReady("rewardedVideo"));
    EXPECT_FALSE(m.net.isReady("somethingElse"));
    EXPECT_EQ(m.journal, (std::vector<std::string>{"L: ready video", "L: ready rewardedVideo"}));
}

TEST(SimulatedAdNetwork, AnEmptyGameIdIsRefusedAndNothingBecomesReady) {
    Capture cap;
    ListenedNetwork m(AdsMode::Finish, false);
    m.net.initialize("", true);
    ASSERT_EQ(cap.log().size(), 1u);
    EXPECT_NE(cap.log()[0].find("ads: "), std::string::npos);
    EXPECT_NE(cap.log()[0].find("androidGameID"), std::string::npos);
    m.advance(3);
    EXPECT_FALSE(m.net.initialized());
    EXPECT_FALSE(m.net.isReady("video"));
    EXPECT_TRUE(m.journal.empty());
    EXPECT_EQ(cap.events("ad").size(), 1u);   // init is traced all the same
    EXPECT_EQ(traceValue(cap.events("ad")[0], "placement"), "-");
}

TEST(SimulatedAdNetwork, ASecondInitialiseChangesNothing) {
    Capture cap;
    ListenedNetwork m(AdsMode::Finish);
    m.advance(0.5);
    // If this call restarted the countdown, video would be ready at 1.5 s and the check at 1 s
    // would fail. The call still leaves its own init entry in the trace, which makes two of the
    // four.
    m.net.initialize("other-game", false);
    m.advance(0.5);   // still ready one second after the first
    EXPECT_TRUE(m.net.isReady("video"));
    EXPECT_EQ(cap.events("ad").size(), 4u);   // init, init, ready, ready
}

TEST(SimulatedAdNetwork, FinishModeRunsAFiveSecondAdvertThenIsReadyASecondLater) {
    Capture cap;
    ListenedNetwork m(AdsMode::Finish);
    m.advance(1);
    m.journal.clear();
    m.net.show("rewardedVideo");
    EXPECT_TRUE(m.journal.empty());   // never inside the causing call
    EXPECT_FALSE(m.net.isReady("rewardedVideo"));
    m.advance(1.0 / 60);
    EXPECT_EQ(m.journal, (std::vector<std::string>{"L: start rewardedVideo"}));
    ASSERT_NE(m.net.advertOnScreen(), nullptr);
    // Since the show the clock has moved 1/60 + 4.9, about 4.917 s, so the advert is still open;
    // the next 0.1 s brings it to about 5.017 s, past the end.
    m.advance(4.9);
    EXPECT_EQ(m.journal.size(), 1u);
    m.advance(0.1);
    EXPECT_EQ(m.journal.back(), "L: finish rewardedVideo Finished");
    EXPECT_EQ(m.net.advertOnScreen(), nullptr);
    m.advance(0.95);
    EXPECT_FALSE(m.net.isReady("rewardedVideo"));
    m.advance(0.05);
    EXPECT_TRUE(m.net.isReady("rewardedVideo"));
    EXPECT_EQ(m.journal.back(), "L: ready rewardedVideo");

    std::vector<std::string> whats;
    for (const auto& l : cap.events("ad")) whats.push_back(traceValue(l, "what") + " " + traceValue(l, "placement"));
    // The start that the listener hears has no trace entry. video was not shown, so it becomes
    // ready just once.
    EXPECT_EQ(whats, (std::vector<std::string>{"init -", "ready video", "ready rewardedVideo", "show rewardedVideo",
                                               "finish rewardedVideo", "ready rewardedVideo"}));
}

TEST(SimulatedAdNetwork, TheSkipButtonEndsAFinishAdvertAsSkipped) {
    ListenedNetwork m(AdsMode::Finish);
    m.advance(1);
    m.net.show("video");
    m.advance(2);
    m.net.skip();
    EXPECT_NE(m.net.advertOnScreen(), nullptr);   // ends at the next service step
    m.advance(1.0 / 60);
    EXPECT_EQ(m.journal.back(), "L: finish video Skipped");
    m.advance(5);   // the five-second end never comes
    EXPECT_EQ(std::count(m.journal.begin(), m.journal.end(), "L: finish video Finished"), 0);
}

TEST(SimulatedAdNetwork, EachModeEndsAFullScreenAdvertItsOwnWay) {
    struct Case {
        AdsMode mode;
        std::vector<std::string> heard;   // after the show, in order
        bool overlay;                     // seen on screen at some point
    };
    // In Fail and Error the advert never opens, so there is no start entry, yet video becomes
    // ready again afterwards. Never has no ready entry since there the placement is not ready to
    // begin with, and its show gets an error of its own.
    const Case cases[] = {
        {AdsMode::Finish, {"L: start video", "L: finish video Finished", "L: ready video"}, true},
        {AdsMode::Skip, {"L: start video", "L: finish video Skipped", "L: ready video"}, true},
        {AdsMode::Fail, {"L: finish video Failed", "L: ready video"}, false},
        {AdsMode::Error, {"L: error simulated network error", "L: ready video"}, false},
        {AdsMode::Never, {"L: error no advert available"}, false},
    };
    for (const Case& c : cases) {
        ListenedNetwork m(c.mode);
        m.advance(1);
        EXPECT_EQ(m.net.isReady("video"), c.mode != AdsMode::Never) << toString(c.mode);
        m.journal.clear();
        m.net.show("video");
        bool seen = false;
        // Eight seconds in frames of 1/60 s. The Finish case needs a little over six, five for the
        // advert and one until it is ready again, and the rest is room for unwanted extra entries
        // to turn up. Short steps also catch an advert that is open only briefly.
        for (int i = 0; i < 60 * 8; ++i) {
            m.advance(1.0 / 60);
            seen = seen || m.net.advertOnScreen();
        }
        EXPECT_EQ(m.journal, c.heard) << toString(c.mode);
        EXPECT_EQ(seen, c.overlay) << toString(c.mode);
    }
}

TEST(SimulatedAdNetwork, FailIsDeliveredAtTheNextServiceStep) {
    ListenedNetwork m(AdsMode::Fail);
    m.advance(1);
    m.journal.clear();
    m.net.show("video");
    m.net.update();   // same clock, the next service step
    EXPECT_EQ(m.journal, (std::vector<std::string>{"L: finish video Failed"}));
}

TEST(SimulatedAdNetwork, ASecondShowWaitsForTheFirstToClose) {
    ListenedNetwork m(AdsMode::Finish);
    m.advance(1);
    m.journal.clear();
    m.net.show("video");
    m.advance(1);
    // Asked for one second into the first advert, this show is not refused but waits. At 6 s from
    // the start the first advert is still open; by 6.1 s the second has its place.
    m.net.show("rewardedVideo");
    m.advance(4);
    EXPECT_EQ(*m.net.advertOnScreen(), "video");
    m.advance(0.1);
    ASSERT_NE(m.net.advertOnScreen(), nullptr);
    EXPECT_EQ(*m.net.advertOnScreen(), "rewardedVideo");
    // Takes the clock to 11.1 s. video, closed at about 6 s, becomes ready at about 7 s, in the
    // middle of the second advert; rewardedVideo finishes by 11.1 s but would not be ready for
    // another second, so the journal ends at its finish.
    m.advance(5);
    EXPECT_EQ(m.journal, (std::vector<std::string>{"L: start video", "L: finish video Finished", "L: start rewardedVideo",
                                                   "L: ready video", "L: finish rewardedVideo Finished"}));
}

TEST(SimulatedAdNetwork, UnknownOrUnreadyPlacementsReportAnErrorAndLeaveTheScreenAlone) {
    ListenedNetwork m(AdsMode::Finish);
    m.net.show("video");   // not ready yet
    // The early show is not kept until video is ready: its error is delivered in this advance,
    // ahead of the ready entries, and no advert starts from it.
    m.advance(1);
    m.net.show("video");
    m.advance(0.5);
    m.net.show("nope");
    // A placement is not ready while its own advert is open, so this gets the same message as a
    // show made too early.
    m.net.show("video");   // on screen already
    m.advance(1.0 / 60);
    EXPECT_EQ(m.journal, (std::vector<std::string>{"L: error placement video is not ready", "L: ready video",
                                                   "L: ready rewardedVideo", "L: start video",
                                                   "L: error unknown placement nope",
                                                   "L: error placement video is not ready"}));
    EXPECT_NE(m.net.advertOnScreen(), nullptr);
}

TEST(SimulatedAdNetwork, DeliveryWalksACopyAndSkipsListenersRemovedMeanwhile) {
    ListenedNetwork m(AdsMode::Finish);
    auto second = std::make_shared<JournalListener>("M", m.journal);
    auto third = std::make_shared<JournalListener>("N", m.journal);
    m.net.addListener(second);
    m.net.addListener(third);
    m.net.addListener(second);   // twice: once
    // L removes N and itself; N (removed) hears nothing more; L stays alive through its callback.
    std::weak_ptr<JournalListener> watchL = m.listener;
    // Raw pointers, since onAny is stored inside L: a shared_ptr to L captured there would keep L
    // alive and the expiry check would fail. The hook runs once, as L is off the list after its
    // first entry, so neither pointer is used again.
    JournalListener* first = m.listener.get();
    JournalListener* last = third.get();
    m.listener->onAny = [&m, first, last] {
        m.net.removeListener(*last);
        m.net.removeListener(*first);
    };
    third.reset();
    m.listener.reset();   // the network's share is the last
    m.advance(1);
    // L and N both miss the second round, and N misses the first too, although that round had
    // already begun when L removed it. M stands between them in the list and is not passed over.
    EXPECT_EQ(m.journal, (std::vector<std::string>{"L: ready video", "M: ready video", "M: ready rewardedVideo"}));
    EXPECT_TRUE(watchL.expired());
    EXPECT_EQ(m.net.listenerCount(), 1u);
}

TEST(SimulatedAdNetwork, TheBannerLoadsASecondAfterTheLaterOfRequestAndInitialise) {
    struct Case {
        double requestAt, initAt, loadedAt;
    };
    // Request before initialise: max(0, 2) + 1 = 3. Initialise before request: max(2, 0) + 1 = 3.
    // Both in one frame: 0.5 + 1 = 1.5.
    const Case cases[] = {{0, 2, 3}, {2, 0, 3}, {0.5, 0.5, 1.5}};
    for (const Case& c : cases) {
        ListenedNetwork m(AdsMode::Finish, false);
        auto owner = std::make_shared<int>(0);
        std::vector<std::string> heard;
        double loadedAt = -1;
        for (int frame = 0; frame <= 60 * 5; ++frame) {
            // The clock is set from the frame number and not summed up, so 0.5 s is exactly frame
            // 30 and 2 s exactly frame 120; with frames 1/60 s apart, the 1e-9 tolerance lets each
            // call happen in one frame only.
            m.now = frame / 60.0;
            if (std::abs(m.now - c.requestAt) < 1e-9)
                m.net.loadBanner("banner", {[&](const std::string& e) { heard.push_back("error " + e); },
                                            [&] { heard.push_back("loaded"); loadedAt = m.now; }, owner});
            if (std::abs(m.now - c.initAt) < 1e-9) m.net.initialize("g", true);
            m.net.update();
        }
        EXPECT_EQ(heard, std::vector<std::string>{"loaded"});
        EXPECT_NEAR(loadedAt, c.loadedAt, 1e-9) << c.requestAt << " " << c.initAt;
        EXPECT_TRUE(m.net.isReady("banner"));
    }
}

TEST(SimulatedAdNetwork, BannerLoadErrorsGoOnlyToTheLoadCallback) {
    struct Case {
        AdsMode mode;
        std::string placement;
        std::string gameId;
        std::string error;
    };
    const Case cases[] = {
        {AdsMode::Error, "banner", "g", "simulated network error"},
        {AdsMode::Never, "banner", "g", "no advert available"},
        {AdsMode::Finish, "other", "g", "unknown placement other"},
        {AdsMode::Finish, "banner", "", "the advertising service is not initialised"},
    };
    for (const Case& c : cases) {
        Capture cap;
        ListenedNetwork m(c.mode, false);
        // With an empty game id this is refused, and the load after it then fails. A load made
        // before any initialise, as in the timing test above, waits instead of failing.
        m.net.initialize(c.gameId, true);
        auto owner = std::make_shared<int>(0);
        std::vector<std::string> heard;
        m.net.loadBanner(c.placement, {[&](const std::string& e) { heard.push_back(e); }, [&] { heard.push_back("loaded"); },
                                       owner});
        m.advance(2);
        EXPECT_EQ(heard, std::vector<std::string>{c.error}) << c.error;
        // The journal need not be empty here: in Error and Finish mode with a game id the video
        // placements still become ready, so only error entries are looked for.
        EXPECT_TRUE(std::none_of(m.journal.begin(), m.journal.end(),
                                 [](const std::string& s) { return s.find("error") != std::string::npos; }))
            << "a banner error must not reach the listeners, whose pending video it would cancel";
    }
}

TEST(SimulatedAdNetwork, BannerShowHideAndClickReportThroughTheirCallbacks) {
    Capture cap;
    ListenedNetwork m(AdsMode::Finish);
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> heard;
    m.net.loadBanner("banner", {nullptr, [&] { heard.push_back("loaded"); }, owner});
    m.advance(1);
    BannerShowOptions show{[&] { heard.push_back("shown"); }, [&] { heard.push_back("hidden"); },
                           [&] { heard.push_back("clicked"); }, owner};
    m.net.hideBanner(false);   // not shown: nothing
    m.net.showBanner("banner", show);
    m.net.showBanner("banner", show);   // shown already: reports shown again
    m.advance(1.0 / 60);
    m.net.clickBanner();
    m.advance(1.0 / 60);
    m.net.hideBanner(false);
    m.advance(1.0 / 60);
    EXPECT_TRUE(m.net.isReady("banner"));   // hiding keeps it loaded
    m.net.clickBanner();                    // hidden: no click
    m.advance(1.0 / 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "shown", "shown", "clicked", "hidden"}));
    std::vector<std::string> whats;
    for (const auto& l : cap.events("ad")) whats.push_back(traceValue(l, "what"));
    // The trace records calls that no callback answers: the first hide, which found no banner on
    // screen, is there. Clicks leave no entry. One of the three ready entries is the banner's.
    EXPECT_EQ(whats, (std::vector<std::string>{"init", "ready", "ready", "ready", "banner_hide", "banner_show",
                                               "banner_show", "banner_hide"}));
}

TEST(SimulatedAdNetwork, BannerCallbacksAreDroppedOnceTheirOwnerIsGone) {
    ListenedNetwork m(AdsMode::Finish);
    auto owner = std::make_shared<int>(0);
    int calls = 0;
    // This test holds the sole share of owner, so the reset below ends it before the load is due,
    // and the callback is not run.
    m.net.loadBanner("banner", {nullptr, [&] { ++calls; }, owner});
    owner.reset();
    m.advance(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(m.net.bannerLoaded());   // the network itself goes on
}

TEST(SimulatedAdNetwork, ShutdownDropsQueueAndListeners) {
    ListenedNetwork m(AdsMode::Finish);
    std::weak_ptr<JournalListener> watch = m.listener;
    m.listener.reset();
    m.net.show("video");
    m.net.shutdown();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(m.net.queuedCount(), 0u);
    m.advance(3);
    EXPECT_TRUE(m.journal.empty());
}

TEST(SimulatedAdNetwork, ModeNamesOfTheCommandLine) {
    EXPECT_EQ(adsModeFromName("finish"), AdsMode::Finish);
    EXPECT_EQ(adsModeFromName("never"), AdsMode::Never);
    // Names match by exact case, and one that does not match yields nullopt, not a default mode.
    EXPECT_EQ(adsModeFromName("Finish"), std::nullopt);
    EXPECT_EQ(adsModeFromName(""), std::nullopt);
}
