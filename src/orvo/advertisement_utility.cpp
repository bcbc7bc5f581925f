/*
 * Starts the advertising network, owns the one banner, and turns a caller's index into a placement
 * id and a new request object. onCreate initialises the network before onStart loads the banner,
 * and ShowBanner and HideBanner do nothing until that banner exists. The network is looked up from
 * the current engine at each use and may be null.
 */
#include "orvo/advertisement_utility.h"

#include <string>

#include "orvo/advertisement_interstitial.h"
#include "orvo/advertisement_video.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/services/advertising_network.h"

namespace Orvo {

AdvertisingNetwork* AdvertisementUtility::network() const {
    Engine* engine = Engine::current();
    return engine ? engine->module<AdvertisingNetwork>() : nullptr;
}

void AdvertisementUtility::onCreate() {
    // Runs first because it settles which object is the registered instance, which onStart asks
    // about later.
    SingletonComponent::onCreate();
    // Also on a duplicate that the step above has just removed: the network takes only the first.
    if (AdvertisingNetwork* net = network()) {
        net->initialize(appSettingData.GetGameID(), appSettingData.TestMode());
    } else {
        Log::line("orvo: " + object().name() +
                  ": no advertising network is installed in this engine; adverts do nothing this run");
    }
}

void AdvertisementUtility::onStart() {
    // A duplicate lives until the end of a frame; a banner of its own would be a second banner.
    if (!isRegisteredInstance()) return;
    AdvertisingNetwork* net = network();
    if (!net) return;
    orvoBanner = AdvertisementBanner::create(*net);
    // Must come before ShowBanner, whose routine polls the placement id stored here.
    orvoBanner->Initialize(placementIDData.BannerPlacementID());
    ShowBanner();
}

const std::string* AdvertisementUtility::placementAt(const std::vector<std::string>& ids, int index,
                                                     const char* format) const {
    // The sign is tested before the cast, since -1 as a size_t would be a huge number. With two
    // ids, indexes 0 and 1 pass, while -1 and 2 fall through to the log line. The result points
    // into the given vector and is valid only while that vector is unchanged.
    if (index >= 0 && static_cast<std::size_t>(index) < ids.size()) return &ids[static_cast<std::size_t>(index)];
    Log::line(std::string("orvo: ") + object().name() + ": there is no " + format + " placement at index " +
              std::to_string(index) + " (the array holds " + std::to_string(ids.size()) +
              "); no advert is requested");
    return nullptr;
}

void AdvertisementUtility::ShowInterstitial(int index) {
    const std::string* id = placementAt(placementIDData.InterstitialPlacementIDArray(), index, "interstitial");
    AdvertisingNetwork* net = network();
    if (!id || !net) return;
    // The request is not stored here. If the placement is not ready, this temporary pointer is the
    // last one and the request ends with the statement; otherwise its registration with the
    // network keeps it.
    AdvertisementInterstitial::create(*net)->ShowInterstitial(*id);
}

void AdvertisementUtility::ShowRewardedVideo(int index, Action onFinished, Action onSkipped, Action onFailed) {
    const std::string* id = placementAt(placementIDData.RewardedVideoPlacementIDArray(), index, "rewarded video");
    AdvertisingNetwork* net = network();
    if (!id || !net) return;
    AdvertisementVideo::create(*net)->ShowRewardedVideo(*id, std::move(onFinished), std::move(onSkipped),
                                                        std::move(onFailed));
}

void AdvertisementUtility::ShowBanner() {
    if (!orvoBanner) return;
    startRoutine(orvoBanner->ShowBannerWhenReady());
}

void AdvertisementUtility::HideBanner() {
    if (!orvoBanner) return;
    // A routine that is still polling goes on, so the banner can appear after this call once its
    // placement is ready.
    if (AdvertisingNetwork* net = network()) net->hideBanner(false);
}

}  // namespace Orvo
