/*
 * Measures how early or late a player taps against a steady click track. Each frame advances a
 * clock of summed frame times, starts the track once the delay has passed, and turns a pointer
 * release into a signed distance from the nearest click. The last tap needed triggers the
 * evaluation and the store. Restarting clears the taps but not the clock, which must stay in step
 * with the track already playing.
 */
#include "menus/calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "judgement/player_offset.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/mixer.h"
#include "platform/core/engine.h"
#include "platform/input/pointer.h"
#include "platform/ui/text.h"

namespace {

// Sorts its own copy, so the caller's order is kept. An even count averages the middle pair: {1,
// 2, 4, 9} gives 3.
float median(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
}

std::string millis(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%+d ms", static_cast<int>(std::lround(seconds * 1000)));
    return text;
}

}   // namespace

float Calibration::offsetOf(std::vector<float> offsets) {
    if (offsets.empty()) return 0;
    const float first = median(offsets);
    std::erase_if(offsets, [first](float o) { return std::abs(o - first) > kOutlierSeconds; });
    return std::clamp(median(std::move(offsets)), -kPlayerOffsetRangeSeconds, kPlayerOffsetRangeSeconds);
}

AudioClipPtr Calibration::makeClickTrack(float seconds) {
    constexpr int rate = Mixer::kSampleRate;
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
    const auto clickFrames = static_cast<std::size_t>(0.03 * rate);
    for (int k = 0;; ++k) {
        // Each start is computed from k instead of adding up a rounded interval, so rounding
        // errors do not build up along the track.
        const auto from = static_cast<std::size_t>(std::lround(static_cast<double>(k) * kClickIntervalSeconds * rate));
        if (from >= samples.size()) break;
        const double hz = k % 4 == 0 ? 1760.0 : 1320.0;   // the bar's first click a little higher
        for (std::size_t i = 0; i < clickFrames && from + i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            // The decay is down to about 1.5% after 30 ms (exp(-4.2)), so the click can stop there
            // without an audible edge.
            samples[from + i] = static_cast<float>(0.6 * std::sin(2 * 3.14159265358979 * hz * t) * std::exp(-t * 140));
        }
    }
    return AudioClip::fromSamples(std::move(samples), 1, rate, "calibration clicks");
}

void Calibration::restart() {
    offsets_.clear();
    finished_ = false;
    result_ = 0;
    if (Text* t = prompt.get()) t->setText("Tap anywhere on the clicks");
}

void Calibration::onFrame() {
    elapsed_ += Time::deltaTime();
    if (!started_ && elapsed_ >= kStartDelaySeconds) {
        started_ = true;
        if (AudioSource* s = source.get(); s && clickTrack) s->playOneShot(clickTrack);
    }
    const float trackTime = elapsed_ - kStartDelaySeconds;
    if (Object* p = pulse.get()) {
        const float sinceClick = std::fmod(std::max(0.0f, trackTime), kClickIntervalSeconds);
        p->setActive(started_ && sinceClick < 0.1f);
    }
    // Releases before the track starts or after the last tap are not counted.
    if (!started_ || finished_ || !Pointer::primary().released()) return;

    // The nearest click, the first one (at the track's start) included.
    const float nearest = std::round(trackTime / kClickIntervalSeconds) * kClickIntervalSeconds;
    // A release at 1.25 s of track time rounds to the click at 1.2 s and records +0.05; one at
    // 1.15 s records -0.05.
    offsets_.push_back(trackTime - nearest);
    if (static_cast<int>(offsets_.size()) < kTaps) {
        if (Text* t = prompt.get())
            t->setText("Tap " + std::to_string(offsets_.size() + 1) + " of " + std::to_string(kTaps));
        return;
    }
    finished_ = true;
    // Passed by value, so offsets() still returns every tap, outliers included.
    result_ = offsetOf(offsets_);
    const bool saved = storePlayerOffset(engine().prefs(), result_);
    if (Text* t = prompt.get())
        t->setText("Your offset: " + millis(result_) + (saved ? "" : " (kept until it can be saved)"));
}
