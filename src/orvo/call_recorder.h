// call_recorder.h: a test seam behind the advert facade (ad.h) and the analytics call
// (orvo_analytics_utility.h). While a recorder exists, every Ad call and every TrackEvent goes to it
// instead of the services, whether or not an advert service exists, so a test of a screen reads
// what the screen asked for, in order, and plays the outcome of each rewarded video.
//   CallRecorder rec;
//   rec.setVideoOutcome(VideoOutcome::Finished);   // each video's onFinished at the next service step
//   ... frames ...
//   EXPECT_EQ(rec.calls()[0].kind, RecordedCall::Kind::HideBanner);
// TrackEvent still writes its log line and trace; the recorder answers with eventResult().
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvo/action.h"
#include "platform/core/math.h"
#include "platform/services/analytics_service.h"

namespace Orvo {

// What a rewarded video ends with: one of the actions, or nothing at all.
enum class VideoOutcome { None, Finished, Skipped, Failed };

struct RecordedCall {
    enum class Kind { ShowInterstitial, ShowRewardedVideo, ShowBanner, HideBanner, TrackEvent };
    Kind kind = Kind::ShowBanner;
    int index = 0;                         // the two show calls
    bool hasOnFinished = false;            // rewarded video: which actions were given
    bool hasOnSkipped = false;
    bool hasOnFailed = false;
    std::string eventName;                 // TrackEvent
    AnalyticsParameters parameters;        // TrackEvent with a parameter: its one entry, typed
    std::optional<Vector3> position;       // TrackEvent with a position
    AnalyticsResult result = AnalyticsResult::Ok;   // what TrackEvent was answered
};

class CallRecorder {
public:
    CallRecorder();    // installs itself; a recorder made while another exists stands in for it until it goes
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    static CallRecorder* active();   // the recorder the facades use now, or nullptr

    const std::vector<RecordedCall>& calls() const { return calls_; }
    std::vector<RecordedCall> calls(RecordedCall::Kind kind) const;
    void clear() { calls_.clear(); }

    // The outcome of each later rewarded video, played at the next service step of the running
    // engine (as a real advert ends some time after it was asked for). None (the default): videos
    // wait for deliver().
    void setVideoOutcome(VideoOutcome outcome) { outcome_ = outcome; }
    // Plays `outcome` now to every rewarded video still waiting, oldest first; None drops them.
    void deliver(VideoOutcome outcome);
    std::size_t pendingVideos() const { return state_->pending.size(); }

    void setEventResult(AnalyticsResult result) { eventResult_ = result; }
    AnalyticsResult eventResult() const { return eventResult_; }

    // The facades' side.
    void recordShowInterstitial(int index);
    void recordShowRewardedVideo(int index, Action onFinished, Action onSkipped, Action onFailed);
    void recordShowBanner();
    void recordHideBanner();
    AnalyticsResult recordEvent(std::string name, AnalyticsParameters parameters, std::optional<Vector3> position);

private:
    struct PendingVideo {
        std::uint64_t id;
        Action onFinished, onSkipped, onFailed;
    };
    struct State {
        std::vector<PendingVideo> pending;
        std::uint64_t nextId = 1;
    };
    static void play(State& state, std::uint64_t id, VideoOutcome outcome);

    std::vector<RecordedCall> calls_;
    VideoOutcome outcome_ = VideoOutcome::None;
    AnalyticsResult eventResult_ = AnalyticsResult::Ok;
    // Shared with the outcomes posted to the engine, which find it gone once the recorder is.
    std::shared_ptr<State> state_ = std::make_shared<State>();
    CallRecorder* previous_ = nullptr;
};

}  // namespace Orvo
