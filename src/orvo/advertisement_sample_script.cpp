/*
 * Connects five test buttons to four advert calls and one analytics event when the component
 * starts. A local helper checks each link and either adds the handler or logs the name of the
 * empty field, and the remaining buttons are wired in both cases. The handlers capture nothing, so
 * a later click does not depend on this component.
 */
#include "orvo/advertisement_sample_script.h"

#include <functional>
#include <string>

#include "orvo/ad.h"
#include "orvo/orvo_analytics_utility.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"

namespace Orvo {

namespace {

// The panel's actions only write to the log, so they hold nothing that could be gone by the time
// the video ends.
Action logs(const char* line) {
    // Captures the pointer, not the text, so the characters must outlive the action. The string
    // literals passed in below do.
    return [line] { Log::line(line); };
}

}  // namespace

void AdvertisementSampleScript::onStart() {
    auto wire = [this](const Ref<Button>& link, const char* field, std::function<void()> handler) {
        if (Button* button = link.get()) {
            button->addHandler(std::move(handler));
            return;
        }
        Log::line("orvo: " + object().name() + ": AdvertisementSampleScript has no button in " + field +
                  "; that test does nothing (link the button in the scene)");
    };
    wire(interstitialButton, "interstitialButton", [] { Ad::ShowInterstitial(0); });
    wire(showBannerButton, "showBannerButton", [] { Ad::ShowBanner(); });
    wire(hideBannerButton, "hideBannerButton", [] { Ad::HideBanner(); });
    wire(rewardedVideoButton, "rewardedVideoButton",
         [] { Ad::ShowRewardedVideo(0, logs("Finish"), logs("Skip"), logs("Failed")); });
    wire(eventButton, "eventButton",
         [] { OrvoAnalyticsUtility::TrackEvent("CustomEventName", "EvantName", "Value"); });
}

}  // namespace Orvo
