/*
 * Plays an advertising service on the run's clock, with the outcome of each advert set by the
 * mode. Public calls change state and queue timed events; update, run once per service step, takes
 * the due ones in order and passes each to process, which calls the listeners and banner
 * callbacks. A full-screen placement goes from Waiting to Ready to Busy and back to Waiting, and
 * one advert at a time holds the screen while later shows wait in showQueue_. The banner has its
 * own request, loaded and visible state beside that.
 */
#include "platform/services/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log/log.h"
#include "platform/log/trace.h"

namespace {

// The run's clock counts whole ticks, so 1.0 s after a tick can come out a hair short in floating
// point; a timer is due once it is within this of its time.
constexpr double kClockSlack = 1e-9;

constexpr const char* kNetworkError = "simulated network error";
constexpr const char* kNoAdvert = "no advert available";

// Calls without a placement, such as init, are traced as "-", so the field is never blank.
void traceAd(const char* what, std::string_view placement) {
    Trace::event("ad").kv("what", what).kv("placement", placement.empty() ? std::string_view("-") : placement);
}

}  // namespace

const char* toString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

// The match is exact and case-sensitive; any other text gives nullopt, which installServices
// reports as a bad --ads value.
std::optional<AdsMode> adsModeFromName(std::string_view name) {
    if (name == "finish") return AdsMode::Finish;
    if (name == "skip") return AdsMode::Skip;
    if (name == "fail") return AdsMode::Fail;
    if (name == "error") return AdsMode::Error;
    if (name == "never") return AdsMode::Never;
    return std::nullopt;
}

const char* toString(AdsMode mode) {
    switch (mode) {
        case AdsMode::Finish: return "finish";
        case AdsMode::Skip: return "skip";
        case AdsMode::Fail: return "fail";
        case AdsMode::Error: return "error";
        case AdsMode::Never: return "never";
    }
    return "finish";
}

SimulatedAdNetwork::SimulatedAdNetwork(AdsMode mode, Clock clock) : mode_(mode), clock_(std::move(clock)) {
    // Room for the usual traffic, so the service step of an idle frame never grows a vector.
    events_.reserve(16);
    listeners_.reserve(8);
}

SimulatedAdNetwork::~SimulatedAdNetwork() { shutdown(); }

// Lets go of listeners, callbacks and the view. The destructor calls it too, so it must bear
// running twice. initialized_, the placement states and the banner flags stay as they are.
void SimulatedAdNetwork::shutdown() {
    listeners_.clear();
    events_.clear();
    showQueue_.clear();
    screenTaken_ = false;
    onScreen_.reset();
    bannerLoad_ = {};
    bannerShow_ = {};
    view_.reset();
}

void SimulatedAdNetwork::setView(std::unique_ptr<AdNetworkView> view) { view_ = std::move(view); }

// Works before or after initialise: earlier placements are picked up by scheduleReadiness, later
// ones get their event here. Empty and already known ids are skipped, so serving an id again keeps
// its state.
void SimulatedAdNetwork::serve(const std::string& bannerPlacement, const std::vector<std::string>& fullScreenPlacements) {
    bannerPlacement_ = bannerPlacement;
    for (const std::string& id : fullScreenPlacements) {
        if (id.empty() || placementState(id)) continue;
        fullScreen_.emplace_back(id, State::Waiting);
        // A placement served long after initialise is due at once, in the next step; one served
        // within the warm-up waits for its end like the others.
        if (initialized_ && mode_ != AdsMode::Never)
            queue(Event::PlacementReady, std::max(now(), initTime_ + kReadySeconds), id);
    }
}

// The pointer leads into fullScreen_, so use it at once; code that runs after listeners were
// called looks the placement up again.
SimulatedAdNetwork::State* SimulatedAdNetwork::placementState(std::string_view placementId) {
    for (auto& [id, state] : fullScreen_)
        if (id == placementId) return &state;
    return nullptr;
}

// The cast only shares the search: the non-const overload changes nothing itself, and the result
// is const again.
const SimulatedAdNetwork::State* SimulatedAdNetwork::placementState(std::string_view placementId) const {
    return const_cast<SimulatedAdNetwork*>(this)->placementState(placementId);
}

const std::string* SimulatedAdNetwork::advertOnScreen() const {
    return onScreen_ ? &onScreen_->placement : nullptr;
}

// --- initialise and readiness ------------------------------------------------------------------------

void SimulatedAdNetwork::initialize(const std::string& gameId, bool testMode) {
    (void)testMode;   // every advert of this network is a test advert
    traceAd("init", "");
    // Keeps initTime_ and the readiness events from being set a second time.
    if (initialized_) return;   // a second initialise changes nothing
    if (gameId.empty()) {
        // A refusal is not final: a later call with a game id goes through and clears the flag.
        // Until then loadBanner answers with an error instead of waiting.
        initRefused_ = true;
        Log::line("ads: initialise refused: the game id is empty (set androidGameID in "
                  "settings/orvo_app_setting_data.json); no advert will become ready");
        // A banner asked for before this call is still waiting for an answer, so it gets its error
        // now.
        if (bannerRequestPending_) {
            bannerRequestPending_ = false;
            queue(Event::BannerLoadError, now(), bannerRequested_, "the advertising service is not initialised");
        }
        return;
    }
    initialized_ = true;
    initRefused_ = false;
    // Set before the two scheduling calls, which both count from it.
    initTime_ = now();
    scheduleReadiness();
    if (bannerRequestPending_) scheduleBannerLoad();
}

void SimulatedAdNetwork::scheduleReadiness() {
    // With nothing queued, no placement leaves Waiting in this mode and isReady stays false for
    // all of them.
    if (mode_ == AdsMode::Never) return;
    for (const auto& [id, state] : fullScreen_)
        if (state == State::Waiting) queue(Event::PlacementReady, initTime_ + kReadySeconds, id);
}

bool SimulatedAdNetwork::isReady(std::string_view placementId) const {
    if (!initialized_) return false;
    // A loaded banner answers here too, although it is not among the full-screen placements.
    if (bannerLoaded_ && !bannerRequested_.empty() && placementId == bannerRequested_) return true;
    const State* state = placementState(placementId);
    return state && *state == State::Ready;
}

// --- full-screen adverts -----------------------------------------------------------------------------

void SimulatedAdNetwork::show(const std::string& placementId) {
    // Reports every outcome through the queue, so the caller hears nothing before a later pass of
    // update.
    traceAd("show", placementId);
    State* state = placementState(placementId);
    if (!state) {
        queue(Event::AdvertError, now(), placementId, "unknown placement " + placementId);
        return;
    }
    // Tested before readiness, because nothing gets ready in this mode and the message would
    // otherwise be "not ready".
    if (mode_ == AdsMode::Never) {
        queue(Event::AdvertError, now(), placementId, kNoAdvert);
        return;
    }
    if (!initialized_ || *state != State::Ready) {
        queue(Event::AdvertError, now(), placementId, "placement " + placementId + " is not ready");
        return;
    }
    *state = State::Busy;
    // The placement is Busy by now, on screen or in line, so a second show of it is refused above.
    // Each placement is therefore in the queue at most once.
    if (screenTaken_) {
        showQueue_.push_back(placementId);   // waits for the advert before it to close
        return;
    }
    // Taken when the start is queued, not when it runs: of two shows in one frame, the second
    // already finds the screen taken and waits its turn.
    screenTaken_ = true;
    queue(Event::AdvertStart, now(), placementId);
}

// Reached from process. Fail and Error settle the advert within this step without opening an
// overlay or calling OnAdsDidStart; Finish and Skip open it and leave the end to a timed event.
void SimulatedAdNetwork::startAdvert(const std::string& placement) {
    switch (mode_) {
        case AdsMode::Fail: {
            // Handed straight to process instead of being queued, so the failure is heard in this
            // step. Its serial of 0 is of no account, since only update compares serials.
            Event end{Event::AdvertEnd, now(), 0, placement, {}, ShowResult::Failed};
            process(end);
            return;
        }
        case AdsMode::Error:
            traceAd("error", placement);
            deliver([&](AdsListener& l) { l.OnAdsDidError(kNetworkError); });
            closeAdvert(placement);
            return;
        case AdsMode::Never:   // nothing is ever ready, so nothing starts
            closeAdvert(placement);
            return;
        case AdsMode::Finish:
        case AdsMode::Skip: break;
    }
    const double length = mode_ == AdsMode::Finish ? kFinishSeconds : kSkipSeconds;
    // The countdown starts at the length rounded up: 2.5 s would begin at 3.
    onScreen_ = OnScreen{placement, now() + length, static_cast<int>(std::ceil(length))};
    if (view_) view_->advertOpened(placement, onScreen_->shownSeconds);
    // Queued before the listeners hear the start, so a skip() from inside OnAdsDidStart already
    // finds the end event it has to replace.
    queue(Event::AdvertEnd, onScreen_->endsAt, placement, {},
          mode_ == AdsMode::Finish ? ShowResult::Finished : ShowResult::Skipped);
    deliver([&](AdsListener& l) { l.OnAdsDidStart(placement); });
}

// The advert has ended (finish, skip, fail or error delivered): the placement is ready again a
// second later, and the next show in line gets the screen.
void SimulatedAdNetwork::closeAdvert(const std::string& placement) {
    if (onScreen_ && onScreen_->placement == placement) {
        onScreen_.reset();
        if (view_) view_->advertClosed();
    }
    if (State* state = placementState(placement)) {
        *state = State::Waiting;
        // Until this event runs the placement is Waiting, and a show of it is refused as not
        // ready.
        if (initialized_ && mode_ != AdsMode::Never) queue(Event::PlacementReady, now() + kReadySeconds, placement);
    }
    screenTaken_ = false;
    // The next in line takes the screen at once, but its start is only queued. When this runs
    // inside update, the new event waits for the next step.
    if (!showQueue_.empty()) {
        std::string next = std::move(showQueue_.front());
        showQueue_.pop_front();
        screenTaken_ = true;
        queue(Event::AdvertStart, now(), std::move(next));
    }
}

// Cuts short a running advert, in Finish mode only; the other modes set their own ending.
void SimulatedAdNetwork::skip() {
    if (!onScreen_ || mode_ != AdsMode::Finish) return;
    const std::string placement = onScreen_->placement;
    // The planned end must go, or the listeners would hear two ends for one advert. A second skip
    // before the next step removes the first one's event in the same way.
    std::erase_if(events_, [&](const Event& e) { return e.kind == Event::AdvertEnd && e.placement == placement; });
    queue(Event::AdvertEnd, now(), placement, {}, ShowResult::Skipped);
}

// --- listeners ---------------------------------------------------------------------------------------

void SimulatedAdNetwork::addListener(std::shared_ptr<AdsListener> listener) {
    // A null listener is ignored, and so is one already registered, which keeps each callback to
    // one call per listener.
    if (!listener || registered(listener.get())) return;
    listeners_.push_back(std::move(listener));
}

void SimulatedAdNetwork::removeListener(const AdsListener& listener) {
    // Compares addresses only. Dropping the entry may destroy the listener if the network held its
    // last share.
    std::erase_if(listeners_, [&](const std::shared_ptr<AdsListener>& l) { return l.get() == &listener; });
}

bool SimulatedAdNetwork::registered(const AdsListener* listener) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const std::shared_ptr<AdsListener>& l) { return l.get() == listener; });
}

// Walks a copy: a callback may add or remove listeners. The copy keeps each listener alive through
// its own callback (it may unregister itself, dropping the network's share), and one removed by an
// earlier callback of this walk hears nothing more.
template <class F>
void SimulatedAdNetwork::deliver(F&& call) {
    const std::vector<std::shared_ptr<AdsListener>> walk = listeners_;
    for (const auto& l : walk)
        if (registered(l.get())) call(*l);
}

// --- banner ------------------------------------------------------------------------------------------

void SimulatedAdNetwork::setBannerPosition(BannerPosition position) { bannerPosition_ = position; }

void SimulatedAdNetwork::loadBanner(const std::string& placementId, BannerLoadOptions options) {
    // The newest request wins: its callbacks replace the old ones, and the old answer is taken out
    // of the queue so that it cannot reach them.
    bannerLoad_ = std::move(options);
    std::erase_if(events_, [](const Event& e) { return e.kind == Event::BannerLoad || e.kind == Event::BannerLoadError; });
    bannerRequested_ = placementId;
    bannerRequestTime_ = now();
    bannerRequestPending_ = false;
    // Only the banner placement named in serve can load; anything else gets an error in the next
    // step, in every mode.
    if (placementId.empty() || placementId != bannerPlacement_) {
        queue(Event::BannerLoadError, now(), placementId, "unknown placement " + placementId);
        return;
    }
    if (initialized_) {
        scheduleBannerLoad();
    } else if (initRefused_) {
        queue(Event::BannerLoadError, now(), placementId, "the advertising service is not initialised");
    } else {
        bannerRequestPending_ = true;   // loads a second after initialise
    }
}

void SimulatedAdNetwork::scheduleBannerLoad() {
    bannerRequestPending_ = false;
    // The wait counts from the later of request and initialise: asked for at 2 s and initialised
    // at 3 s, the banner counts from 3; asked for at 5 s, it counts from 5.
    const double due = std::max(bannerRequestTime_, initTime_) + kReadySeconds;
    switch (mode_) {
        case AdsMode::Error: queue(Event::BannerLoadError, due, bannerRequested_, kNetworkError); break;
        case AdsMode::Never: queue(Event::BannerLoadError, due, bannerRequested_, kNoAdvert); break;
        default: queue(Event::BannerLoad, due, bannerRequested_); break;
    }
}

void SimulatedAdNetwork::showBanner(const std::string& placementId, BannerShowOptions options) {
    traceAd("banner_show", placementId);
    // A refused show is only logged. No callback runs, and the options of an earlier show stay in
    // force.
    if (!bannerLoaded_ || placementId != bannerRequested_) {
        Log::line("ads: cannot show the banner \"" + placementId +
                  "\": it is not loaded; show it once the network reports it ready");
        return;
    }
    // Replaced even when the banner is visible already, so later hides and clicks reach the latest
    // caller.
    bannerShow_ = std::move(options);
    if (!bannerVisible_) {
        bannerVisible_ = true;
        if (view_) view_->bannerShown(bannerPosition_);
    }
    queue(Event::BannerShown, now(), placementId);   // also when it was shown already
}

void SimulatedAdNetwork::hideBanner(bool destroy) {
    traceAd("banner_hide", bannerRequested_);
    // Hiding a hidden banner queues no callback, but `destroy` below still applies; after that the
    // banner has to be loaded again before it can be shown.
    if (bannerVisible_) {
        bannerVisible_ = false;
        if (view_) view_->bannerHidden();
        queue(Event::BannerHidden, now(), bannerRequested_);
    }
    if (destroy) bannerLoaded_ = false;
}

void SimulatedAdNetwork::clickBanner() {
    if (bannerVisible_) queue(Event::BannerClicked, now(), bannerRequested_);
}

// --- the service step --------------------------------------------------------------------------------

void SimulatedAdNetwork::queue(Event::Kind kind, double due, std::string placement, std::string message,
                               ShowResult result) {
    // The serial records the order of queuing. update uses it to break ties between equal times
    // and to tell old events from those added during the step.
    events_.push_back(Event{kind, due, nextSerial_++, std::move(placement), std::move(message), result});
}

void SimulatedAdNetwork::update() {
    const double t = now();
    // Only what was queued before this step runs now; what the callbacks queue waits for the next.
    const std::uint64_t limit = nextSerial_;
    // Each round picks the earliest due event, and of equal times the one queued first: due 1.5
    // with serial 7 runs before due 2.0 with serial 5. The list is searched afresh each time
    // because callbacks may add or remove events. `pick` equal to the size means nothing is due.
    for (;;) {
        std::size_t pick = events_.size();
        for (std::size_t i = 0; i < events_.size(); ++i) {
            const Event& e = events_[i];
            if (e.serial >= limit || e.due > t + kClockSlack) continue;
            if (pick == events_.size() || e.due < events_[pick].due ||
                (e.due == events_[pick].due && e.serial < events_[pick].serial))
                pick = i;
        }
        if (pick == events_.size()) break;
        // Moved out and erased before it is processed: a callback may queue events, and a
        // reference into the vector would not survive its growth.
        Event e = std::move(events_[pick]);
        events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(pick));
        process(e);
    }
    // Runs after the events, so an advert that ended in this step gets no further number.
    updateCountdown();
}

void SimulatedAdNetwork::updateCountdown() {
    if (!onScreen_ || !view_) return;
    // Rounds up, so 2.4 s left shows as 3. Subtracting the slack keeps 2.0000000001 from showing
    // as 3 when it stands for exactly 2.
    const int left = std::max(0, static_cast<int>(std::ceil(onScreen_->endsAt - now() - kClockSlack)));
    // The view is told only when the whole number changes, not in every frame.
    if (left == onScreen_->shownSeconds) return;
    onScreen_->shownSeconds = left;
    view_->advertCountdown(left);
}

void SimulatedAdNetwork::process(Event& e) {
    switch (e.kind) {
        case Event::PlacementReady: {
            State* state = placementState(e.placement);
            // A ready event that finds its placement Ready or Busy is dropped, so it can neither
            // announce it twice nor free one that is in use.
            if (!state || *state != State::Waiting) return;
            *state = State::Ready;
            traceAd("ready", e.placement);
            deliver([&](AdsListener& l) { l.OnAdsReady(e.placement); });
            return;
        }
        case Event::AdvertStart: startAdvert(e.placement); return;
        case Event::AdvertEnd: {
            traceAd(e.result == ShowResult::Finished ? "finish" : e.result == ShowResult::Skipped ? "skip" : "fail",
                    e.placement);
            // The overlay goes before the listeners hear the end, so what they do lands on a free screen.
            if (onScreen_ && onScreen_->placement == e.placement) {
                onScreen_.reset();
                if (view_) view_->advertClosed();
            }
            // screenTaken_ is still set and this placement still Busy while the listeners run. A
            // show of another ready placement from here joins the queue, and closeAdvert then
            // starts whichever is first in line.
            deliver([&](AdsListener& l) { l.OnAdsDidFinish(e.placement, e.result); });
            closeAdvert(e.placement);
            return;
        }
        case Event::AdvertError:   // a refused show: what is on screen or in line stays as it is
            traceAd("error", e.placement);
            deliver([&](AdsListener& l) { l.OnAdsDidError(e.message); });
            return;
        case Event::BannerLoad: {
            // Set whether or not the owner still lives: the banner counts as loaded even when
            // nobody is left to hear it.
            bannerLoaded_ = true;
            traceAd("ready", e.placement);
            // The lock keeps the owner alive through the callback. An owner that is gone, or was
            // never set, gives null and the callback is skipped.
            if (const auto keep = bannerLoad_.owner.lock(); keep && bannerLoad_.loadCallback) bannerLoad_.loadCallback();
            return;
        }
        case Event::BannerLoadError: {
            traceAd("error", e.placement);
            if (const auto keep = bannerLoad_.owner.lock(); keep && bannerLoad_.errorCallback)
                bannerLoad_.errorCallback(e.message);
            return;
        }
        case Event::BannerShown:
            // The three banner events below read bannerShow_ when they run, not when they were
            // queued, so they use the options of the last accepted show.
            if (const auto keep = bannerShow_.owner.lock(); keep && bannerShow_.showCallback) bannerShow_.showCallback();
            return;
        case Event::BannerHidden:
            if (const auto keep = bannerShow_.owner.lock(); keep && bannerShow_.hideCallback) bannerShow_.hideCallback();
            return;
        case Event::BannerClicked:
            if (const auto keep = bannerShow_.owner.lock(); keep && bannerShow_.clickCallback) bannerShow_.clickCallback();
            return;
    }
}
