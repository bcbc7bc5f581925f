/*
 * Records facade calls for tests and plays the outcomes of rewarded videos. Recorders form a chain
 * in which the newest is active and each points to the one before it. A rewarded video is entered
 * twice: as a plain record in calls_, and as a pending entry that holds its actions. deliver() and
 * the tasks posted to the engine both end in play(), which looks the entry up by id and skips one
 * that has already been played.
 */
#include "orvo/call_recorder.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"

namespace Orvo {

namespace {
// Head of the chain, null when no recorder exists. It has no lock, so recorders and the facades
// must be used from one thread.
CallRecorder* gActive = nullptr;
}  // namespace

CallRecorder::CallRecorder() : previous_(gActive) { gActive = this; }

CallRecorder::~CallRecorder() {
    if (gActive == this) {
        gActive = previous_;
        return;
    }
    // Gone out of order: the recorder made after this one now stands in for the one before it.
    for (CallRecorder* r = gActive; r; r = r->previous_)
        if (r->previous_ == this) {
            // With A, B and C made in that order and B destroyed first, C's link changes from B to
            // A. Destroying C then makes A active, not the vanished B.
            r->previous_ = previous_;
            break;
        }
}

CallRecorder* CallRecorder::active() { return gActive; }

std::vector<RecordedCall> CallRecorder::calls(RecordedCall::Kind kind) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls_)
        if (c.kind == kind) out.push_back(c);
    return out;
}

void CallRecorder::recordShowInterstitial(int index) {
    RecordedCall c;
    c.kind = RecordedCall::Kind::ShowInterstitial;
    c.index = index;
    calls_.push_back(std::move(c));
}

void CallRecorder::recordShowRewardedVideo(int index, Action onFinished, Action onSkipped, Action onFailed) {
    RecordedCall c;
    c.kind = RecordedCall::Kind::ShowRewardedVideo;
    c.index = index;
    // Read before the moves below, after which the parameters no longer tell which actions were
    // given.
    c.hasOnFinished = static_cast<bool>(onFinished);
    c.hasOnSkipped = static_cast<bool>(onSkipped);
    c.hasOnFailed = static_cast<bool>(onFailed);
    calls_.push_back(std::move(c));

    const std::uint64_t id = state_->nextId++;
    // Queued even when an outcome is already set, so deliver() can still play the video before the
    // posted task runs; that task then finds no entry and does nothing.
    state_->pending.push_back(PendingVideo{id, std::move(onFinished), std::move(onSkipped), std::move(onFailed)});
    Engine* engine = Engine::current();
    if (outcome_ == VideoOutcome::None || !engine) return;
    // The outcome is copied at this point, so a later setVideoOutcome does not change a video
    // already asked for.
    engine->post([weak = std::weak_ptr<State>(state_), id, outcome = outcome_] {
        if (const auto state = weak.lock()) play(*state, id, outcome);
    });
}

void CallRecorder::recordShowBanner() {
    RecordedCall c;
    c.kind = RecordedCall::Kind::ShowBanner;
    calls_.push_back(std::move(c));
}

void CallRecorder::recordHideBanner() {
    RecordedCall c;
    c.kind = RecordedCall::Kind::HideBanner;
    calls_.push_back(std::move(c));
}

AnalyticsResult CallRecorder::recordEvent(std::string name, AnalyticsParameters parameters,
                                          std::optional<Vector3> position) {
    RecordedCall c;
    c.kind = RecordedCall::Kind::TrackEvent;
    c.eventName = std::move(name);
    c.parameters = std::move(parameters);
    c.position = position;
    // The record keeps the answer given now; a later setEventResult leaves earlier records as they
    // are.
    c.result = eventResult_;
    calls_.push_back(std::move(c));
    return eventResult_;
}

void CallRecorder::deliver(VideoOutcome outcome) {
    // Videos asked for by an action of this delivery wait for the next one.
    std::vector<std::uint64_t> ids;
    for (const PendingVideo& p : state_->pending) ids.push_back(p.id);
    // An action may destroy this recorder, so the state is held for the whole loop, and the loop
    // uses no member of the recorder.
    const std::shared_ptr<State> keep = state_;
    for (const std::uint64_t id : ids) play(*keep, id, outcome);
}

void CallRecorder::play(State& state, std::uint64_t id, VideoOutcome outcome) {
    const auto it = std::find_if(state.pending.begin(), state.pending.end(),
                                 [&](const PendingVideo& p) { return p.id == id; });
    if (it == state.pending.end()) return;
    // Taken out of the list before its action runs. The action may call deliver() or ask for
    // another video, which changes the vector and can invalidate the iterator, and an entry
    // already removed cannot be played twice.
    PendingVideo video = std::move(*it);
    state.pending.erase(it);
    const Action* action = nullptr;
    switch (outcome) {
        case VideoOutcome::Finished: action = &video.onFinished; break;
        case VideoOutcome::Skipped: action = &video.onSkipped; break;
        case VideoOutcome::Failed: action = &video.onFailed; break;
        case VideoOutcome::None: break;
    }
    if (action && *action) (*action)();
}

}  // namespace Orvo
