/*
 * Stands in for a sound device by pulling frames from the mixer at the pace of the engine's tick
 * clock. Each frame end turns the ticks since construction into a total of frames due, then mixes
 * or skips the difference from what was already pulled. Mixed frames go into a ring indexed by
 * absolute frame number, which the query methods read back after clamping to the span still held.
 */
#include "platform/audio/null_audio_output.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/mixer.h"

NullAudioOutput& NullAudioOutput::install(Engine& engine, double keepSeconds) {
    // A repeated call returns the output already there and ignores keepSeconds; keep() changes the
    // length.
    if (NullAudioOutput* out = engine.module<NullAudioOutput>()) return *out;
    Mixer& mixer = Mixer::install(engine);
    return engine.addModule<NullAudioOutput>(engine, mixer, keepSeconds);
}

NullAudioOutput::NullAudioOutput(Engine& engine, Mixer& mixer, double keepSeconds)
    : mixer_(mixer), startTicks_(engine.realTicks()) {
    keep(keepSeconds);
}

std::int64_t NullAudioOutput::framesAt(std::int64_t ticks, double ticksPerSecond) {
    // The negated comparison also turns away a NaN rate.
    if (ticks <= 0 || !(ticksPerSecond > 0)) return 0;
    // Whole-number rates (every headless rate in practice) in integers, so the floor is exact.
    const double whole = std::floor(ticksPerSecond);
    // The bound on ticks keeps the product within 64 bits. At 60 ticks per second, 100 ticks give
    // 100 * 48000 / 60 = 80000 frames.
    if (whole == ticksPerSecond && whole <= 1e9 &&
        ticks <= std::numeric_limits<std::int64_t>::max() / Mixer::kSampleRate)
        return ticks * Mixer::kSampleRate / static_cast<std::int64_t>(whole);
    return static_cast<std::int64_t>(std::floor(static_cast<double>(ticks) * Mixer::kSampleRate / ticksPerSecond));
}

void NullAudioOutput::frameEnd(Engine& engine) {
    // The switches set during this frame's hooks decide what this frame's samples hear.
    mixer_.syncSources();
    // At 70 ticks per second the totals after 1, 2 and 3 ticks are 685, 1371 and 2057, so the
    // pulls are 685, 686 and 686.
    const std::int64_t due = framesAt(engine.realTicks() - startTicks_, engine.ticksPerSecond());
    if (ringFrames_ == 0) {   // nothing is kept: nobody hears these frames, so they are not summed
        while (pulled_ < due) {
            const int n = static_cast<int>(std::min<std::int64_t>(due - pulled_, kPullFrames));
            mixer_.skip(n);
            pulled_ += n;
        }
        return;
    }
    while (pulled_ < due) {
        const std::int64_t at = pulled_ % ringFrames_;
        // With a ring of 192000 frames and pulled_ at 191500, a piece is cut to at most 500 frames
        // and the next starts at index 0.
        const int n = static_cast<int>(std::min({due - pulled_, std::int64_t{kPullFrames}, ringFrames_ - at}));
        mixer_.mix(ring_.data() + at * Mixer::kChannels, n);   // no piece wraps
        pulled_ += n;
    }
}

// With an empty ring this equals pulled_, so both heard() overloads return before they divide by
// ringFrames_.
std::int64_t NullAudioOutput::keptFrom() const { return std::max(keptStart_, pulled_ - ringFrames_); }

float NullAudioOutput::heard(std::int64_t frame, int channel) const {
    if (frame < keptFrom() || frame >= pulled_ || channel < 0 || channel >= Mixer::kChannels) return 0;
    return ring_[static_cast<std::size_t>((frame % ringFrames_) * Mixer::kChannels + channel)];
}

std::vector<float> NullAudioOutput::heard(std::int64_t first, std::int64_t count) const {
    std::vector<float> out;
    // The range is clipped, not padded: the first value returned belongs to a later frame than
    // `first` when that one is gone.
    const std::int64_t from = std::max(first, keptFrom());
    const std::int64_t to = std::min(first + std::max<std::int64_t>(count, 0), pulled_);
    if (to <= from) return out;
    out.reserve(static_cast<std::size_t>((to - from) * Mixer::kChannels));
    for (std::int64_t f = from; f < to; ++f)
        for (int c = 0; c < Mixer::kChannels; ++c)
            out.push_back(ring_[static_cast<std::size_t>((f % ringFrames_) * Mixer::kChannels + c)]);
    return out;
}

float NullAudioOutput::peak(std::int64_t first, std::int64_t count) const {
    float best = 0;
    for (float s : heard(first, count)) best = std::max(best, std::fabs(s));
    return best;
}

void NullAudioOutput::keep(double seconds) {
    ringFrames_ = seconds > 0 ? static_cast<std::int64_t>(std::ceil(seconds * Mixer::kSampleRate)) : 0;
    ring_.assign(static_cast<std::size_t>(ringFrames_ * Mixer::kChannels), 0.0f);
    keptStart_ = pulled_;   // frames before now were never written to this ring
}
