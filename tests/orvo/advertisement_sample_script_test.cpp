// The advert test panel: what each button asks for, and a panel whose scene left links empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvo/advertisement_sample_script.h"
#include "orvo/call_recorder.h"
#include "platform/ui/button.h"
#include "support/headless.h"

using namespace Orvo;

namespace {

// Builds the panel scene and loads it, but runs no frame, so a test can set up its recorder and
// log capture before the start step wires the buttons. With withAll false, showBannerButton and
// eventButton stay unlinked and their objects are not created at all.
struct Panel {
    TestEngine t;
    explicit Panel(bool withAll) {
        t.scene("S", [withAll](Scene& s) {
            auto button = [&s](const char* name) { return Ref<Button>(&s.createObject(name).add<Button>()); };
            auto& panel = s.createObject("Panel").add<AdvertisementSampleScript>();
            panel.interstitialButton = button("InterstitialButton");
            panel.rewardedVideoButton = button("RewardedVideoButton");
            panel.hideBannerButton = button("HideBannerButton");
            if (withAll) {
                panel.showBannerButton = button("ShowBannerButton");
                panel.eventButton = button("EventButton");
            }
        });
        t.start("S");
    }
    void press(const char* name) {
        // An unknown name is passed over silently, so a misspelt button shows up only as a missing
        // call in the recorder. An object that is found must carry a Button, because the result of
        // get is used unchecked.
        if (Object* o = t.engine.scene().find(name)) o->get<Button>()->click();
    }
};

}  // namespace

TEST(AdvertisementSampleScript, EachButtonAsksForItsAdvertAndTheVideoLogsItsOutcome) {
    Panel p(true);
    CallRecorder rec;
    Capture cap;
    p.t.frames(1);   // the start step wires the buttons
    for (const char* b : {"InterstitialButton", "RewardedVideoButton", "ShowBannerButton", "HideBannerButton",
                          "EventButton", "RewardedVideoButton", "RewardedVideoButton"})
        p.press(b);
    using K = RecordedCall::Kind;
    ASSERT_EQ(rec.calls().size(), 7u);
    EXPECT_EQ(rec.calls()[0].kind, K::ShowInterstitial);
    EXPECT_EQ(rec.calls()[0].index, 0);
    EXPECT_EQ(rec.calls()[1].kind, K::ShowRewardedVideo);
    EXPECT_TRUE(rec.calls()[1].hasOnFinished && rec.calls()[1].hasOnSkipped && rec.calls()[1].hasOnFailed);
    EXPECT_EQ(rec.calls()[2].kind, K::ShowBanner);
    EXPECT_EQ(rec.calls()[3].kind, K::HideBanner);
    EXPECT_EQ(rec.calls()[4].eventName, "CustomEventName");
    EXPECT_EQ(std::get<std::string>(rec.calls()[4].parameters.at("EvantName")), "Value");
    // The presses at positions 2, 6 and 7 each left a video waiting, so one delivery writes three
    // Finish lines. The event line stands before them because it was logged during its press.
    rec.deliver(VideoOutcome::Finished);   // all three waiting videos
    EXPECT_EQ(cap.log(), (std::vector<std::string>{"<Analytics Event> CustomEventName / EvantName : Value / Result = Ok",
                                                   "Finish", "Finish", "Finish"}));
    // Every earlier video has ended by now, so each delivery below reaches exactly one video and
    // adds one line: Skip first, then Failed.
    rec.clear();
    p.press("RewardedVideoButton");
    rec.deliver(VideoOutcome::Skipped);
    p.press("RewardedVideoButton");
    rec.deliver(VideoOutcome::Failed);
    EXPECT_EQ(cap.log().back(), "Failed");
    EXPECT_EQ(cap.log()[cap.log().size() - 2], "Skip");
}

TEST(AdvertisementSampleScript, MissingButtonsAreNamedAndTheOthersStillWork) {
    Panel p(false);
    CallRecorder rec;
    Capture cap;
    p.t.frames(1);
    // The capture began after the scene was loaded, so these lines come from the start step
    // itself. The list is compared whole: a linked button that was reported too would fail here.
    EXPECT_EQ(cap.log(), (std::vector<std::string>{
                             "orvo: Panel: AdvertisementSampleScript has no button in showBannerButton; that test does "
                             "nothing (link the button in the scene)",
                             "orvo: Panel: AdvertisementSampleScript has no button in eventButton; that test does "
                             "nothing (link the button in the scene)"}));
    p.press("HideBannerButton");
    p.press("InterstitialButton");
    // Two presses on linked buttons give two calls, so the unlinked ones do not stop the wiring of
    // the rest.
    ASSERT_EQ(rec.calls().size(), 2u);
    EXPECT_EQ(rec.calls()[0].kind, RecordedCall::Kind::HideBanner);
}
