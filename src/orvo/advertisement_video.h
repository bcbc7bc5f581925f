// advertisement_video.h: one request for a rewarded video, whose outcome reaches the caller through
// the action that matches it (finished, skipped, failed; any may be absent). Registered with the
// network while its video runs, it logs its own placement's progress as
// "<Ad> <placement> : Video ..." and unregisters at its finish or at any error (no action then).
#pragma once
#include <memory>
#include <string>

#include "orvo/action.h"
#include "platform/services/advertising_network.h"

namespace Orvo {

class AdvertisementVideo : public AdsListener, public std::enable_shared_from_this<AdvertisementVideo> {
    struct Key {};

public:
    static std::shared_ptr<AdvertisementVideo> create(AdvertisingNetwork& network);
    AdvertisementVideo(Key, AdvertisingNetwork& network) : network_(network) {}

    std::string placementID;   // "" until ShowRewardedVideo
    Action onFinished;
    Action onSkipped;
    Action onFailed;

    // Not ready: nothing is registered or logged, and the actions are dropped.
    void ShowRewardedVideo(const std::string& placementId, Action finished, Action skipped, Action failed);
    void RemoveListener();

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidStart(const std::string& placementId) override;
    // Own placement only: the matching action (while still registered), the line, then unregister.
    void OnAdsDidFinish(const std::string& placementId, ShowResult result) override;

private:
    AdvertisingNetwork& network_;
};

}  // namespace Orvo
