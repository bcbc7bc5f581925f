// advertisement_sample_script.h: the advert test panel of the scene "AdTest": five buttons that
// exercise every advert call (index 0) and one analytics event. Its start step wires each button
// it has; a link the scene left empty logs one line and leaves only that button without a handler.
#pragma once
#include "platform/core/component.h"
#include "platform/core/handle.h"

class Button;

namespace Orvo {

class AdvertisementSampleScript : public Component {
public:
    Ref<Button> interstitialButton;    // Ad::ShowInterstitial(0)
    Ref<Button> rewardedVideoButton;   // Ad::ShowRewardedVideo(0, ...): logs "Finish", "Skip" or "Failed"
    Ref<Button> showBannerButton;      // Ad::ShowBanner()
    Ref<Button> hideBannerButton;      // Ad::HideBanner()
    Ref<Button> eventButton;           // TrackEvent("CustomEventName", "EvantName", "Value")

protected:
    void onStart() override;
};

}  // namespace Orvo
