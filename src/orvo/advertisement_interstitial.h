// advertisement_interstitial.h: one request for a full-screen interstitial advert. Registered with
// the network while its advert runs (the network holds it; nothing else does), it logs its own
// placement's progress as "<Ad> <placement> : Interstitial ..." and unregisters at its finish or at
// any error.
#pragma once
#include <memory>
#include <string>

#include "platform/services/advertising_network.h"

namespace Orvo {

class AdvertisementInterstitial : public AdsListener, public std::enable_shared_from_this<AdvertisementInterstitial> {
    struct Key {};

public:
    static std::shared_ptr<AdvertisementInterstitial> create(AdvertisingNetwork& network);
    AdvertisementInterstitial(Key, AdvertisingNetwork& network) : network_(network) {}

    std::string placementID;   // "" until ShowInterstitial

    // Not ready: nothing is registered or logged, and the request ends here.
    void ShowInterstitial(const std::string& placementId);
    void RemoveListener();

    // Ready, start and finish of other placements are ignored; errors never are.
    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidStart(const std::string& placementId) override;
    void OnAdsDidFinish(const std::string& placementId, ShowResult result) override;

private:
    AdvertisingNetwork& network_;
};

}  // namespace Orvo
