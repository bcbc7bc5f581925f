/*
 * Runs one full-screen advert request: check readiness, register as a listener, show, log the
 * events, unregister. create() hands out the first shared pointer, and once the caller lets go of
 * it the network's registration keeps the object alive. The stored placement id filters out the
 * events of other requests.
 */
#include "orvo/advertisement_interstitial.h"

#include "platform/log/log.h"

namespace Orvo {

std::shared_ptr<AdvertisementInterstitial> AdvertisementInterstitial::create(AdvertisingNetwork& network) {
    return std::make_shared<AdvertisementInterstitial>(Key{}, network);
}

void AdvertisementInterstitial::ShowInterstitial(const std::string& placementId) {
    placementID = placementId;
    if (!network_.isReady(placementID)) return;
    // Registering comes before show, so that an event raised during the show call already reaches
    // this object.
    network_.addListener(shared_from_this());
    network_.show(placementID);
}

void AdvertisementInterstitial::RemoveListener() { network_.removeListener(*this); }

void AdvertisementInterstitial::OnAdsReady(const std::string& placementId) {
    if (placementId != placementID) return;
    Log::line("<Ad> " + placementID + " : Interstitial Ready");
}

// An error arrives without a placement id, so it cannot be filtered: it ends this request
// whichever placement caused it.
void AdvertisementInterstitial::OnAdsDidError(const std::string& message) {
    Log::line("<Ad> " + placementID + " : Interstitial Error = " + message);
    RemoveListener();
}

void AdvertisementInterstitial::OnAdsDidStart(const std::string& placementId) {
    if (placementId != placementID) return;
    Log::line("<Ad> " + placementID + " : Interstitial Start");
}

void AdvertisementInterstitial::OnAdsDidFinish(const std::string& placementId, ShowResult result) {
    if (placementId != placementID) return;
    Log::line("<Ad> " + placementID + " : Interstitial " + toString(result));
    // Kept last, because it may release the last reference to this object; no member may be used
    // after it.
    RemoveListener();
}

}  // namespace Orvo
