// simulated_ad_network.h: the local stand-in for an advertising service. It serves the placements
// the game hands it, makes them ready a second after initialise, plays a full-screen test advert
// (a countdown and a skip button, drawn by its view) and a banner strip, and reports through the
// listeners exactly as a real service would. `--ads MODE` fixes how every advert ends.
// It runs on the run's clock, not game time (pausing the game does not stop an advert), and does
// its work at the frame's service step: timers and queued callbacks in queue order.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/advertising_network.h"

//            full-screen show                                  banner load
// Finish     start, 5 s countdown, Finished (skip: Skipped)    loaded
// Skip       start, Skipped after 1 s                          loaded
// Fail       no overlay or start, Failed at the next step      loaded
// Error      no overlay, error "simulated network error"       the same error
// Never      nothing is ever ready                             error "no advert available"
enum class AdsMode { Finish, Skip, Fail, Error, Never };
std::optional<AdsMode> adsModeFromName(std::string_view name);   // "finish" ... "never"; else none
const char* toString(AdsMode mode);

// What the network shows on screen. The runner gives it one drawn with the UI (test_advert_view.h);
// tests of the network alone leave it out.
class AdNetworkView {
public:
    virtual ~AdNetworkView() = default;
    virtual void advertOpened(const std::string& placementId, int secondsLeft) = 0;
    virtual void advertCountdown(int secondsLeft) = 0;   // only when the whole seconds change
    virtual void advertClosed() = 0;
    virtual void bannerShown(BannerPosition position) = 0;
    virtual void bannerHidden() = 0;
};

class SimulatedAdNetwork final : public AdvertisingNetwork {
public:
    static constexpr double kReadySeconds = 1.0;    // after initialise, after an advert closed, banner load
    static constexpr double kFinishSeconds = 5.0;   // the countdown of Finish
    static constexpr double kSkipSeconds = 1.0;     // Skip ends the advert this long after it starts

    using Clock = std::function<double()>;          // seconds of the run's clock

    SimulatedAdNetwork(AdsMode mode, Clock clock);
    ~SimulatedAdNetwork() override;                 // drops every listener, queued callback and view

    // The placements of the game's settings; any other id is never ready and reports
    // "unknown placement <id>". May come before or after initialise.
    void serve(const std::string& bannerPlacement, const std::vector<std::string>& fullScreenPlacements);
    void setView(std::unique_ptr<AdNetworkView> view);

    // Runs every timer that is due and every callback queued before this call, in order.
    void update();
    void skip();          // the advert's skip button: Finish mode ends it as Skipped
    void clickBanner();   // a press on the visible banner reports clicked
    void shutdown();      // drops listeners, queue and view: nothing calls back after this

    // For tests and the view.
    AdsMode mode() const { return mode_; }
    bool initialized() const { return initialized_; }
    const std::string* advertOnScreen() const;      // the placement of the advert shown, or nullptr
    bool bannerLoaded() const { return bannerLoaded_; }
    bool bannerVisible() const { return bannerVisible_; }
    std::size_t listenerCount() const { return listeners_.size(); }
    std::size_t queuedCount() const { return events_.size(); }

    // AdvertisingNetwork
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady(std::string_view placementId) const override;
    void show(const std::string& placementId) override;
    void addListener(std::shared_ptr<AdsListener> listener) override;
    void removeListener(const AdsListener& listener) override;
    void setBannerPosition(BannerPosition position) override;
    void loadBanner(const std::string& placementId, BannerLoadOptions options) override;
    void showBanner(const std::string& placementId, BannerShowOptions options) override;
    void hideBanner(bool destroy) override;

    // EngineModule: the frame's service step.
    void services(Engine&) override { update(); }

private:
    enum class State { Waiting, Ready, Busy };   // Busy: on screen or waiting its turn
    struct Event {
        enum Kind { PlacementReady, AdvertStart, AdvertEnd, AdvertError, BannerLoad, BannerLoadError,
                    BannerShown, BannerHidden, BannerClicked };
        Kind kind;
        double due;
        std::uint64_t serial;
        std::string placement;
        std::string message;
        ShowResult result = ShowResult::Failed;
    };
    struct OnScreen {
        std::string placement;
        double endsAt = 0;
        int shownSeconds = 0;
    };

    double now() const { return clock_ ? clock_() : 0.0; }
    void queue(Event::Kind kind, double due, std::string placement, std::string message = {},
               ShowResult result = ShowResult::Failed);
    void process(Event& e);
    void startAdvert(const std::string& placement);
    void closeAdvert(const std::string& placement);
    void scheduleReadiness();
    void scheduleBannerLoad();
    void updateCountdown();
    template <class F>
    void deliver(F&& call);
    bool registered(const AdsListener* listener) const;
    State* placementState(std::string_view placementId);
    const State* placementState(std::string_view placementId) const;

    AdsMode mode_;
    Clock clock_;
    std::unique_ptr<AdNetworkView> view_;
    std::vector<std::shared_ptr<AdsListener>> listeners_;
    std::vector<Event> events_;
    std::uint64_t nextSerial_ = 1;

    bool initialized_ = false;
    bool initRefused_ = false;     // a refused initialise, and none accepted since
    double initTime_ = 0;
    std::vector<std::pair<std::string, State>> fullScreen_;   // in the order served
    std::deque<std::string> showQueue_;   // shows waiting for the one on screen to close
    bool screenTaken_ = false;            // an advert is on screen or about to start
    std::optional<OnScreen> onScreen_;

    std::string bannerPlacement_;         // the one the game serves
    std::string bannerRequested_;         // the one asked to load
    bool bannerRequestPending_ = false;   // asked to load, waiting for initialise
    double bannerRequestTime_ = 0;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    BannerLoadOptions bannerLoad_;
    BannerShowOptions bannerShow_;
};
