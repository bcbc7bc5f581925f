// calibration.h: the calibration scene's tapper. A steady click track plays (its clip starts after a
// short delay); the player taps anywhere on the clicks, and each release is timed against the nearest
// click. After 16 taps the median offset, with the taps more than 150 ms from the first median left
// out, is stored as the player's offset (judgement/player_offset.h). The release is what is timed,
// as a swipe's release is what the blade acts on.
#pragma once
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

class AudioSource;
class Text;

class Calibration : public Component {
public:
    static constexpr int kTaps = 16;
    static constexpr float kClickIntervalSeconds = 0.6f;   // 100 beats a minute
    static constexpr float kStartDelaySeconds = 1.0f;   // the click track starts this long after the scene
    static constexpr float kOutlierSeconds = 0.15f;

    AudioClipPtr clickTrack;   // the clicks: one every kClickIntervalSeconds from the clip's start
    Ref<AudioSource> source;   // plays the click track
    Ref<Text> prompt;   // "Tap on the clicks" / the taps so far / the result
    Ref<Object> pulse;   // shown for a moment on every click

    // The offset (seconds, positive = late) of a set of taps: the median, outliers left out, clamped.
    static float offsetOf(std::vector<float> offsets);
    // The click track's clip: a short bright click every interval, for `seconds`.
    static AudioClipPtr makeClickTrack(float seconds);

    const std::vector<float>& offsets() const { return offsets_; }
    bool finished() const { return finished_; }
    float result() const { return result_; }

    // Starts over: the taps so far are forgotten (the click track plays on).
    void restart();

protected:
    void onFrame() override;

private:
    float elapsed_ = 0;
    bool started_ = false;
    bool finished_ = false;
    float result_ = 0;
    std::vector<float> offsets_;
};
