/*
 * Loads one banner placement and shows it through the advertising network, polling until the
 * placement is ready. Initialize has to run first, because the polling and the show request both
 * use the placement it stores. The callbacks handed to the network capture a raw this, with a weak
 * owner beside them in the options. Each callback only writes a log line.
 */
#include "orvo/advertisement_banner.h"

#include "platform/log/log.h"

namespace Orvo {

std::shared_ptr<AdvertisementBanner> AdvertisementBanner::create(AdvertisingNetwork& network) {
    return std::make_shared<AdvertisementBanner>(Key{}, network);
}

void AdvertisementBanner::Initialize(const std::string& placementId) {
    network_.setBannerPosition(BannerPosition::BottomCenter);
    placementID = placementId;
    BannerLoadOptions options;
    // This gives a usable owner only because create() builds the banner inside a shared_ptr. A
    // strong pointer in its place could keep the banner alive for as long as the options exist.
    const std::weak_ptr<AdvertisementBanner> self = weak_from_this();
    options.errorCallback = [this](const std::string& message) { BannerLoadOptionErrorCallBack(message); };
    options.loadCallback = [this] { BannerLoadOptionLoadCallBack(); };
    options.owner = self;   // the callbacks above run only while this banner lives
    network_.loadBanner(placementID, std::move(options));
}

Routine AdvertisementBanner::ShowBannerWhenReady() {
    // The routine keeps its banner: the service may drop it while a routine still waits.
    const std::shared_ptr<AdvertisementBanner> self = shared_from_this();
    while (!network_.isReady(placementID)) co_await WaitSeconds{0.5};
    // Reached only after isReady has answered true. If the placement becomes ready 1.2 s after the
    // start, the checks at about 0, 0.5 and 1.0 s fail and the one at about 1.5 s leads here.
    BannerShowOptions options;
    options.showCallback = [this] { BannerOptionShowCallBack(); };
    options.hideCallback = [this] { BannerOptionHideCallBack(); };
    options.clickCallback = [this] { BannerOptionClickCallBack(); };
    options.owner = std::weak_ptr<AdvertisementBanner>(self);
    network_.showBanner(placementID, std::move(options));
}

void AdvertisementBanner::HideBanner() { network_.hideBanner(false); }

void AdvertisementBanner::BannerOptionShowCallBack() { Log::line("<Ad> Banner Show"); }
void AdvertisementBanner::BannerOptionHideCallBack() { Log::line("<Ad> Banner Hide"); }
void AdvertisementBanner::BannerOptionClickCallBack() { Log::line("<Ad> Banner Click"); }

void AdvertisementBanner::BannerLoadOptionErrorCallBack(const std::string& errorMessage) {
    Log::line("<Ad> Banner Load Error = " + errorMessage);
}

void AdvertisementBanner::BannerLoadOptionLoadCallBack() { Log::line("<Ad> Banner Load"); }

}  // namespace Orvo
