#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_source.h"

Mixer& Mixer::install(Engine& engine) {
    if (Mixer* m = engine.module<Mixer>()) return *m;
    return engine.addModule<Mixer>();
}

void Mixer::mixVoice(Voice& v, float gain, float* out, int frames, bool loop) {
    const AudioClip& clip = *v.clip;
    // A loop goes on from the clip's first sample in the same buffer: no gap at the seam.
    while (loop && clip.frames() > 0 && frames > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(frames, clip.frames() - v.position));
        mixVoice(v, gain, out, n);
        if (out) out += static_cast<std::ptrdiff_t>(n) * kChannels;
        frames -= n;
        if (!v.playing) {
            v.position = 0;
            v.playing = true;
        }
    }
    if (loop) return;
    const std::int64_t left = clip.frames() - v.position;
    const int n = static_cast<int>(std::min<std::int64_t>(frames, std::max<std::int64_t>(left, 0)));
    if (out && gain > 0 && n > 0) {
        const float* s = clip.framesFrom(v.position, n);   // a streamed clip may still be decoding them
        if (clip.channels() == 1) {
            for (std::ptrdiff_t i = 0; i < n; ++i) {
                const float x = s[i] * gain;   // mono sounds at full level on both sides
                out[2 * i] += x;
                out[2 * i + 1] += x;
            }
        } else {
            // Groups of eight that the compiler turns into vector code; the same sums, element by element.
            const int count = 2 * n;
            int i = 0;
            for (; i + 8 <= count; i += 8) {
                float sum[8];
                for (int k = 0; k < 8; ++k) sum[k] = out[i + k] + s[i + k] * gain;
                for (int k = 0; k < 8; ++k) out[i + k] = sum[k];
            }
            for (; i < count; ++i) out[i] += s[i] * gain;
        }
    }
    // A silent voice (volume 0) still moves on: volume is not a pause.
    v.position += n;
    if (v.position >= clip.frames()) v.playing = false;
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
    advance(out, frames);
}

void Mixer::skip(int frames) {
    if (frames > 0) advance(nullptr, frames);
}

void Mixer::advance(float* out, int frames) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Channel& c : channels_) {
            if (!c.used || !c.on || c.paused) continue;
            const float volume = c.volume * groupVolume_[c.group == AudioGroup::Music ? 0 : 1];
            if (c.main.playing) mixVoice(c.main, volume, out, frames, c.loop);
            for (Voice& v : c.oneShots)
                if (v.playing) mixVoice(v, volume * v.gain, out, frames);
        }
    }
    if (!out) {
        mixed_.fetch_add(frames, std::memory_order_relaxed);
        return;
    }
    // A hard limit: sums of loud sounds clip here rather than wrap or reach the device out of range.
    // Two selects (std::clamp's result for every input, NaN included), in groups of eight so that they
    // become vector min/max.
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(frames) * kChannels;
    auto limit = [](float v) {
        v = v < -1.0f ? -1.0f : v;
        return 1.0f < v ? 1.0f : v;
    };
    std::ptrdiff_t i = 0;
    for (; i + 8 <= count; i += 8) {
        float v[8];
        for (int k = 0; k < 8; ++k) v[k] = limit(out[i + k]);
        for (int k = 0; k < 8; ++k) out[i + k] = v[k];
    }
    for (; i < count; ++i) out[i] = limit(out[i]);
    mixed_.fetch_add(frames, std::memory_order_relaxed);
}

void Mixer::syncSources() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Channel& c : channels_) {
            if (!c.used) continue;
            c.on = c.source->activeAndEnabled();
            auto done = std::stable_partition(c.oneShots.begin(), c.oneShots.end(),
                                              [](const Voice& v) { return v.playing; });
            for (auto it = done; it != c.oneShots.end(); ++it) released_.push_back(std::move(*it));
            c.oneShots.erase(done, c.oneShots.end());
        }
    }
    // A finished song may be the last holder of its samples: free them away from the lock.
    released_.clear();
}

int Mixer::sourceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.used; }));
}

int Mixer::attach(AudioSource& source, bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    int id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = static_cast<int>(channels_.size());
        channels_.emplace_back();
    }
    Channel& c = channels_[static_cast<std::size_t>(id)];
    c.source = &source;
    c.used = true;
    c.on = on;
    c.paused = false;
    c.volume = 1;
    c.group = AudioGroup::Effects;
    c.loop = false;
    c.main = Voice{};
    c.oneShots.clear();
    return id;
}

void Mixer::detach(int id) {
    Voice main;
    std::vector<Voice> oneShots;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Channel& c = channels_[static_cast<std::size_t>(id)];
        c.used = false;
        c.source = nullptr;
        main = std::move(c.main);
        c.main = Voice{};
        oneShots.swap(c.oneShots);
        freeIds_.push_back(id);
    }
    // The clips go here, on the main thread, after the lock is let go.
}

void Mixer::setGroupVolume(AudioGroup group, float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    std::lock_guard<std::mutex> lock(mutex_);
    groupVolume_[group == AudioGroup::Music ? 0 : 1] = v;
}

float Mixer::groupVolume(AudioGroup group) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return groupVolume_[group == AudioGroup::Music ? 0 : 1];
}
