// The recorder behind the facades: what it records with or without an advert service, and how it
// plays the outcome of a rewarded video.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvo/ad.h"
#include "orvo/call_recorder.h"
#include "orvo/orvo_analytics_utility.h"
#include "support/headless.h"

using namespace Orvo;

namespace {

// Collects the names of the callbacks that ran, in order. The actions keep a pointer to this
// object and to the text, so the object must stay in place while a recorder can still call them,
// and the text should be a literal.
struct Outcomes {
    std::vector<std::string> heard;
    Action note(const char* what) {
        return [this, what] { heard.push_back(what); };
    }
};

}  // namespace

TEST(CallRecorder, RecordsEveryFacadeCallInOrderWithoutAService) {
    CallRecorder rec;
    Ad::HideBanner();
    Ad::ShowInterstitial(0);
    Ad::ShowRewardedVideo(3, [] {}, nullptr, [] {});
    Ad::ShowBanner();
    OrvoAnalyticsUtility::TrackEvent("RewardAds");
    using K = RecordedCall::Kind;
    ASSERT_EQ(rec.calls().size(), 5u);
    EXPECT_EQ(rec.calls()[0].kind, K::HideBanner);
    EXPECT_EQ(rec.calls()[1].kind, K::ShowInterstitial);
    EXPECT_EQ(rec.calls()[2].kind, K::ShowRewardedVideo);
    // The index is recorded as given, with no range check, because no service is there to compare
    // it with its placements.
    EXPECT_EQ(rec.calls()[2].index, 3);
    EXPECT_TRUE(rec.calls()[2].hasOnFinished);
    EXPECT_FALSE(rec.calls()[2].hasOnSkipped);
    EXPECT_TRUE(rec.calls()[2].hasOnFailed);
    EXPECT_EQ(rec.calls()[3].kind, K::ShowBanner);
    EXPECT_EQ(rec.calls()[4].eventName, "RewardAds");
    EXPECT_EQ(rec.calls(K::ShowRewardedVideo).size(), 1u);
}

TEST(CallRecorder, DeliversTheChosenOutcomeToWaitingVideos) {
    struct Case {
        VideoOutcome outcome;
        std::vector<std::string> heard;
    };
    // Two videos wait in each case, so a name heard twice means that both were told. An outcome
    // without a callback is skipped quietly.
    const Case cases[] = {
        {VideoOutcome::Finished, {"finished", "finished"}},
        {VideoOutcome::Skipped, {"skipped"}},   // the second video has no onSkipped
        {VideoOutcome::Failed, {"failed", "failed"}},
        {VideoOutcome::None, {}},
    };
    for (const Case& c : cases) {
        CallRecorder rec;
        Outcomes o;
        Ad::ShowRewardedVideo(0, o.note("finished"), o.note("skipped"), o.note("failed"));
        Ad::ShowRewardedVideo(0, o.note("finished"), nullptr, o.note("failed"));
        EXPECT_TRUE(o.heard.empty());
        EXPECT_EQ(rec.pendingVideos(), 2u);
        rec.deliver(c.outcome);
        EXPECT_EQ(o.heard, c.heard);
        // The videos stop waiting even for the outcome None, which calls nothing; the second
        // delivery below therefore has nobody left to tell.
        EXPECT_EQ(rec.pendingVideos(), 0u);
        rec.deliver(VideoOutcome::Finished);   // each video ends once
        EXPECT_EQ(o.heard, c.heard);
    }
}

TEST(CallRecorder, AnAutomaticOutcomeArrivesAtTheNextServiceStep) {
    TestEngine t;
    t.scene("S", [](Scene&) {});
    t.start("S");
    Outcomes o;
    {
        CallRecorder rec;
        // With an outcome set, a video needs no deliver call: its result is posted and arrives
        // with the next frame.
        rec.setVideoOutcome(VideoOutcome::Finished);
        Ad::ShowRewardedVideo(0, o.note("finished"), nullptr, nullptr);
        EXPECT_TRUE(o.heard.empty());   // never inside the call
        t.frames(1);
        EXPECT_EQ(o.heard, std::vector<std::string>{"finished"});
        // Posted just before the recorder is destroyed at the end of the block, with no frame in
        // between. The outcomes object is declared outside, so a late callback would still be
        // seen.
        Ad::ShowRewardedVideo(0, o.note("late"), nullptr, nullptr);
    }
    t.frames(1);   // its recorder is gone: the posted outcome finds nothing
    EXPECT_EQ(o.heard, std::vector<std::string>{"finished"});
}

TEST(CallRecorder, ANestedRecorderStandsInUntilItGoes) {
    CallRecorder outer;
    {
        CallRecorder inner;
        Ad::ShowBanner();
        EXPECT_EQ(inner.calls().size(), 1u);
    }
    Ad::ShowBanner();
    // A count of one shows that the call made under the inner recorder was not passed on to the
    // outer one, and that the outer one took over again afterwards.
    EXPECT_EQ(outer.calls().size(), 1u);
    EXPECT_EQ(CallRecorder::active(), &outer);
}
