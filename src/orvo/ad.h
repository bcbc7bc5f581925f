// ad.h: the static advert facade, the one way game code asks for adverts. Every call does nothing,
// silently, when no advert service (AdvertisementUtility) is registered; while a CallRecorder
// exists (tests), every call goes to it instead. Actions: see action.h (absent ones are never called).
//   Ad::HideBanner();
//   Ad::ShowInterstitial(0);
#pragma once
#include "orvo/action.h"

namespace Orvo {

class Ad {
public:
    static void ShowInterstitial(int index);
    static void ShowRewardedVideo(int index, Action onFinished, Action onSkipped, Action onFailed);
    static void ShowBanner();
    static void HideBanner();
};

}  // namespace Orvo
