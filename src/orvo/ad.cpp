/*
 * Routes each static advert call to one of two receivers: the active CallRecorder if there is one,
 * otherwise the registered AdvertisementUtility. The recorder is asked first, so it sees calls
 * even where no service object exists, and a recorded call does not go on to the service.
 */
#include "orvo/ad.h"

#include <utility>

#include "orvo/advertisement_utility.h"
#include "orvo/call_recorder.h"

namespace Orvo {

namespace {
using Service = SingletonComponent<AdvertisementUtility>;
}  // namespace

void Ad::ShowInterstitial(int index) {
    if (CallRecorder* r = CallRecorder::active()) return r->recordShowInterstitial(index);
    if (Service::IsNullInstance()) return;
    Service::Instance()->ShowInterstitial(index);
}

void Ad::ShowRewardedVideo(int index, Action onFinished, Action onSkipped, Action onFailed) {
    if (CallRecorder* r = CallRecorder::active())
        return r->recordShowRewardedVideo(index, std::move(onFinished), std::move(onSkipped), std::move(onFailed));
    // Returning here destroys the three actions uncalled, so a caller cannot count on one of them
    // to continue its flow.
    if (Service::IsNullInstance()) return;
    Service::Instance()->ShowRewardedVideo(index, std::move(onFinished), std::move(onSkipped), std::move(onFailed));
}

void Ad::ShowBanner() {
    if (CallRecorder* r = CallRecorder::active()) return r->recordShowBanner();
    if (Service::IsNullInstance()) return;
    Service::Instance()->ShowBanner();
}

void Ad::HideBanner() {
    if (CallRecorder* r = CallRecorder::active()) return r->recordHideBanner();
    if (Service::IsNullInstance()) return;
    Service::Instance()->HideBanner();
}

}  // namespace Orvo
