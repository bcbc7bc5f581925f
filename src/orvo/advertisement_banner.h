// advertisement_banner.h: the banner at the bottom centre of the screen, one for the life of the
// advert service: loaded once, shown by each ShowBannerWhenReady routine, hidden without discarding.
// Every event is one "<Ad> Banner ..." line.
#pragma once
#include <memory>
#include <string>

#include "platform/services/advertising_network.h"
#include "platform/time/routine.h"

namespace Orvo {

class AdvertisementBanner : public std::enable_shared_from_this<AdvertisementBanner> {
    struct Key {};

public:
    // Always held shared: the network holds the banner's callbacks weakly through it.
    static std::shared_ptr<AdvertisementBanner> create(AdvertisingNetwork& network);
    AdvertisementBanner(Key, AdvertisingNetwork& network) : network_(network) {}

    std::string placementID;   // "" until Initialize

    // Bottom centre, remember the placement, ask the network to load it.
    void Initialize(const std::string& placementId);
    // Start on the service object: checks at once, then every 0.5 s of game time (so it waits while
    // the game is paused), without limit; once ready, shows the banner and ends.
    Routine ShowBannerWhenReady();
    void HideBanner();   // hides without discarding

    void BannerOptionShowCallBack();
    void BannerOptionHideCallBack();
    void BannerOptionClickCallBack();
    void BannerLoadOptionErrorCallBack(const std::string& errorMessage);
    void BannerLoadOptionLoadCallBack();

private:
    AdvertisingNetwork& network_;
};

}  // namespace Orvo
