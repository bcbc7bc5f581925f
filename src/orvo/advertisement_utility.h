// advertisement_utility.h: the long-lived advert service object. It initialises the advertising
// network on creation, loads and shows the banner in its start step, and serves the facade Ad
// (ad.h), which is how game code reaches it. One is registered and kept across scene loads; a
// later duplicate removes itself (its initialise still runs; its start step does nothing).
#pragma once
#include <memory>

#include "orvo/action.h"
#include "orvo/advertisement_banner.h"
#include "orvo/orvo_app_setting_data.h"
#include "orvo/orvo_placement_id_data.h"
#include "orvo/singleton_component.h"

class AdvertisingNetwork;

namespace Orvo {

class AdvertisementUtility : public SingletonComponent<AdvertisementUtility> {
public:
    OrvoAppSettingData appSettingData;      // set in the scene
    OrvoPlacementIDData placementIDData;    // set in the scene
    std::shared_ptr<AdvertisementBanner> orvoBanner;   // absent until the start step

    // A new request for interstitialPlacementIDArray[index] / rewardedVideoPlacementIDArray[index].
    // An index outside the array logs one "orvo:" line and requests nothing (no action is called).
    void ShowInterstitial(int index);
    void ShowRewardedVideo(int index, Action onFinished, Action onSkipped, Action onFailed);
    void ShowBanner();   // before the start step: nothing; else one more ShowBannerWhenReady routine
    void HideBanner();   // before the start step: nothing; else hides, keeps it loaded, stops no routine

protected:
    void onCreate() override;
    void onStart() override;

private:
    AdvertisingNetwork* network() const;
    const std::string* placementAt(const std::vector<std::string>& ids, int index, const char* format) const;
};

}  // namespace Orvo
