/*
 * Runs one rewarded video request and reports its end through one of three stored actions.
 * ShowRewardedVideo stores the actions, registers the object as a listener and starts the video;
 * the finish event then picks an action, logs and unregisters. In between, the registration keeps
 * the object and its actions alive.
 */
#include "orvo/advertisement_video.h"

#include <utility>

#include "platform/log/log.h"

namespace Orvo {

std::shared_ptr<AdvertisementVideo> AdvertisementVideo::create(AdvertisingNetwork& network) {
    return std::make_shared<AdvertisementVideo>(Key{}, network);
}

void AdvertisementVideo::ShowRewardedVideo(const std::string& placementId, Action finished, Action skipped,
                                           Action failed) {
    placementID = placementId;
    if (!network_.isReady(placementID)) return;
    // Stored before registering and showing, so that a finish event raised from within show finds
    // them in place.
    onFinished = std::move(finished);
    onSkipped = std::move(skipped);
    onFailed = std::move(failed);
    network_.addListener(shared_from_this());
    network_.show(placementID);
}

void AdvertisementVideo::RemoveListener() { network_.removeListener(*this); }

void AdvertisementVideo::OnAdsReady(const std::string& placementId) {
    if (placementId != placementID) return;
    Log::line("<Ad> " + placementID + " : Video Ready");
}

void AdvertisementVideo::OnAdsDidError(const std::string& message) {
    Log::line("<Ad> " + placementID + " : Video Error = " + message);
    RemoveListener();
}

void AdvertisementVideo::OnAdsDidStart(const std::string& placementId) {
    if (placementId != placementID) return;
    Log::line("<Ad> " + placementID + " : Video Start");
}

void AdvertisementVideo::OnAdsDidFinish(const std::string& placementId, ShowResult result) {
    if (placementId != placementID) return;
    // Finished and Skipped are matched by name and any other result selects onFailed, so a value
    // added to ShowResult would count as a failure until it gets its own case.
    const Action& action = result == ShowResult::Finished ? onFinished
                           : result == ShowResult::Skipped ? onSkipped
                                                           : onFailed;
    // Called before RemoveListener, because giving up the registration first could destroy this
    // object, and with it the action about to run.
    if (action) action();
    Log::line("<Ad> " + placementID + " : Video " + toString(result));
    RemoveListener();
}

}  // namespace Orvo
