// mixer.h: mixes every playing audio source into float stereo at 48 kHz, and is the one place the
// sources' play state lives, so the frames it mixes are exactly the frames their positions advance.
//
// Threads: a device backend calls mix() from its audio thread (SDL: AUDIO_F32SYS, 2 channels, 48 kHz,
// at most 1024 frames a callback); everything else runs on the main thread. One mutex guards the
// play state: mix() holds it while it mixes one buffer (no allocation, no file or component access,
// a few microseconds for a device buffer; a streamed clip's samples not yet decoded are waited for,
// which its decoder, far ahead of play, makes rare and short), and each source call holds it for a few stores. The audio
// thread never touches a component or frees a clip: switches are copied in by syncSources() on the
// main thread, and finished voices are let go there too. A backend closes its device before the
// engine shuts down (the mixer is an engine module and goes with it).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

class AudioSource;

class Mixer : public EngineModule {
public:
    static constexpr int kSampleRate = kAudioSampleRate;
    static constexpr int kChannels = 2;   // output frames are interleaved left, right

    // The engine's mixer, added as a module the first time (the outputs and the sources find it here).
    static Mixer& install(Engine& engine);

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Any thread: writes `frames` stereo frames to `out` (limited to -1 .. 1) and advances every
    // playing, switched-on, unpaused source and its one-shots by exactly `frames`.
    void mix(float* out, int frames);
    // The same advance for an output nobody hears: every source and one-shot moves on (and ends, and
    // loops) exactly as mix() would move it, but no sample is read or summed, so nothing waits for a
    // clip that is still decoding.
    void skip(int frames);
    std::int64_t mixedFrames() const { return mixed_.load(std::memory_order_relaxed); }   // since made

    // Main thread: copies each source's switch (enabled, on an active object) for the mix and lets go
    // of finished one-shots. Runs in frameEnd; an output that pulls right after calls it first.
    void syncSources();
    void frameEnd(Engine&) override { syncSources(); }

    int sourceCount() const;   // sources attached now

    // Main thread: the level of every source of a group (0 .. 1, clamped), applied from the next mix.
    void setGroupVolume(AudioGroup group, float volume);
    float groupVolume(AudioGroup group) const;

private:
    friend class AudioSource;

    struct Voice {
        AudioClipPtr clip;
        std::int64_t position = 0;   // clip frames played
        float gain = 1;              // the one-shot's volume scale; 1 for the main clip
        bool playing = false;        // false once it reaches the clip's end or is stopped
    };
    struct Channel {
        AudioSource* source = nullptr;   // main thread only; the source detaches before it goes
        bool used = false;
        bool on = true;                  // the source's switch, as last synced
        bool paused = false;
        float volume = 1;
        AudioGroup group = AudioGroup::Effects;
        bool loop = false;   // the main clip starts again from its first sample at its end
        Voice main;
        std::vector<Voice> oneShots;     // in start order
    };

    int attach(AudioSource& source, bool on);   // the channel id
    void detach(int id);
    // Runs `f(channel)` under the lock (main thread, for AudioSource).
    template <class F>
    auto withChannel(int id, F&& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        return f(channels_[static_cast<std::size_t>(id)]);
    }
    // With `out` null the voice only moves on.
    static void mixVoice(Voice& v, float gain, float* out, int frames, bool loop = false);
    void advance(float* out, int frames);   // mix() or, with `out` null, skip()

    mutable std::mutex mutex_;
    std::vector<Channel> channels_;
    std::vector<int> freeIds_;
    std::vector<Voice> released_;   // finished voices, destroyed outside the lock
    std::atomic<std::int64_t> mixed_{0};
    float groupVolume_[2] = {1, 1};   // under the lock
};
