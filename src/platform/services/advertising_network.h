// advertising_network.h: the advertising service as the game's advert package uses it: initialise,
// ask whether a placement is ready, show a full-screen advert whose progress reaches every listener,
// and a banner. Every callback comes on the main thread at the frame's service step, never inside
// the call that caused it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/engine.h"

// How a full-screen advert ended, as the listeners hear it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* toString(ShowResult result);   // "Failed", "Skipped", "Finished"

// Hears the progress of every full-screen advert, whatever its placement, while it is registered.
// The network holds listeners shared: a request object lives as long as it is registered.
class AdsListener {
public:
    virtual ~AdsListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsDidError(const std::string& message) = 0;     // carries no placement
    virtual void OnAdsDidStart(const std::string& placementId) = 0;
    virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

// The banner's callbacks run only while `owner` lives: the network never keeps the banner (or what
// its callbacks touch) alive, so a callback due after its banner is gone is dropped.
struct BannerLoadOptions {
    std::function<void(const std::string& message)> errorCallback;
    std::function<void()> loadCallback;
    std::weak_ptr<const void> owner;
};

struct BannerShowOptions {
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
    std::function<void()> clickCallback;
    std::weak_ptr<const void> owner;
};

// The engine module that stands for the advertising service (Engine::module<AdvertisingNetwork>()).
class AdvertisingNetwork : public EngineModule {
public:
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(std::string_view placementId) const = 0;    // asked anew each time
    virtual void show(const std::string& placementId) = 0;
    virtual void addListener(std::shared_ptr<AdsListener> listener) = 0;   // twice: once
    virtual void removeListener(const AdsListener& listener) = 0;          // not registered: nothing

    virtual void setBannerPosition(BannerPosition position) = 0;
    virtual void loadBanner(const std::string& placementId, BannerLoadOptions options) = 0;
    virtual void showBanner(const std::string& placementId, BannerShowOptions options) = 0;
    virtual void hideBanner(bool destroy) = 0;   // destroy false: stays loaded for the next show
};
