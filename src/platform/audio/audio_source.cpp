/*
 * Forwards a component's sound calls to the channel the mixer holds for it under id_. Volume,
 * group and loop are also kept here, so values set before attachment are copied in once channel()
 * succeeds. Play state lives in the channel alone, so a play() that finds no mixer is dropped, not
 * remembered. Voices being replaced are swapped into locals, so their clips are let go after the
 * mixer's lock.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/core/engine.h"

namespace {
float unitRange(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
bool sounds(const AudioClipPtr& clip) { return clip && !clip->isEmpty(); }
}  // namespace

AudioSource::AudioSource(AudioClipPtr clip, float volume) : clip_(std::move(clip)), volume_(unitRange(volume)) {}

AudioSource::~AudioSource() { release(); }

void AudioSource::onCreate() { channel(); }

void AudioSource::onDestroy() {
    release();
    // From here channel() returns null, so a late play() cannot attach again.
    gone_ = true;
}

Mixer* AudioSource::channel() {
    if (mixer_ || gone_ || !attached()) return mixer_;
    Mixer* m = engine().module<Mixer>();
    if (!m) return nullptr;
    mixer_ = m;
    id_ = m->attach(*this, activeAndEnabled());
    // attach() resets the channel to volume 1, Effects and no loop, so the source's own settings
    // must follow it.
    const float volume = volume_;
    const AudioGroup group = group_;
    const bool loop = loop_;
    m->withChannel(id_, [volume, group, loop](Mixer::Channel& c) {
        c.volume = volume;
        c.group = group;
        c.loop = loop;
    });
    return mixer_;
}

void AudioSource::release() {
    // Runs from both onDestroy() and the destructor; a second detach would put the id on the free
    // list twice, and two sources could then share one channel.
    if (!mixer_) return;
    mixer_->detach(id_);
    mixer_ = nullptr;
    id_ = -1;
}

void AudioSource::setClip(AudioClipPtr clip) {
    clip_ = std::move(clip);
    if (Mixer* m = channel()) {
        Mixer::Voice old;
        m->withChannel(id_, [&old](Mixer::Channel& c) { std::swap(old, c.main); });
    }
}

void AudioSource::setGroup(AudioGroup group) {
    group_ = group;
    if (Mixer* m = channel()) m->withChannel(id_, [group](Mixer::Channel& c) { c.group = group; });
}

void AudioSource::setLooping(bool loop) {
    loop_ = loop;
    if (Mixer* m = channel()) m->withChannel(id_, [loop](Mixer::Channel& c) { c.loop = loop; });
}

void AudioSource::setVolume(float volume) {
    volume_ = unitRange(volume);
    if (Mixer* m = channel()) m->withChannel(id_, [v = volume_](Mixer::Channel& c) { c.volume = v; });
}

void AudioSource::play() {
    Mixer* m = channel();
    if (!m) return;
    Mixer::Voice voice;
    voice.clip = clip_;
    // The mixer dereferences the clip of a playing voice, so a null clip must never be marked
    // playing. Playing an empty clip still replaces the old voice.
    voice.playing = sounds(clip_);
    m->withChannel(id_, [&voice](Mixer::Channel& c) {
        std::swap(c.main, voice);
        c.paused = false;
    });
}

void AudioSource::playOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!sounds(clip)) return;
    Mixer* m = channel();
    if (!m) return;
    Mixer::Voice voice;
    voice.clip = clip;
    voice.gain = unitRange(volumeScale);
    voice.playing = true;
    m->withChannel(id_, [&voice](Mixer::Channel& c) { c.oneShots.push_back(std::move(voice)); });
}

// The pause flag is left alone: a one-shot started after stop() on a paused source still waits for
// unpause().
void AudioSource::stop() {
    Mixer* m = channel();
    if (!m) return;
    Mixer::Voice main;
    std::vector<Mixer::Voice> oneShots;
    // The voices are swapped out and let go here, after the lock: stopping may free a clip.
    m->withChannel(id_, [&](Mixer::Channel& c) {
        std::swap(c.main, main);
        oneShots.swap(c.oneShots);
    });
}

void AudioSource::pause() {
    if (Mixer* m = channel()) m->withChannel(id_, [](Mixer::Channel& c) { c.paused = true; });
}

void AudioSource::unpause() {
    if (Mixer* m = channel()) m->withChannel(id_, [](Mixer::Channel& c) { c.paused = false; });
}

bool AudioSource::paused() const {
    if (!mixer_) return false;
    return mixer_->withChannel(id_, [](const Mixer::Channel& c) { return c.paused; });
}

bool AudioSource::isPlaying() const {
    // Asks the component itself, since the channel's copy of the switch is refreshed only by
    // syncSources().
    if (!mixer_ || !activeAndEnabled()) return false;
    return mixer_->withChannel(id_, [](const Mixer::Channel& c) {
        if (c.paused) return false;
        if (c.main.playing) return true;
        return std::any_of(c.oneShots.begin(), c.oneShots.end(), [](const Mixer::Voice& v) { return v.playing; });
    });
}

bool AudioSource::mainPlaying() const {
    if (!mixer_) return false;
    return mixer_->withChannel(id_, [](const Mixer::Channel& c) { return c.main.playing; });
}

std::int64_t AudioSource::position() const {
    if (!mixer_) return 0;
    // Without looping this stays at the clip's length after the end, until play(), stop() or
    // setClip() replaces the voice.
    return mixer_->withChannel(id_, [](const Mixer::Channel& c) { return c.main.position; });
}

std::vector<std::int64_t> AudioSource::oneShotPositions() const {
    std::vector<std::int64_t> out;
    if (!mixer_) return out;
    mixer_->withChannel(id_, [&out](const Mixer::Channel& c) {
        for (const Mixer::Voice& v : c.oneShots)
            if (v.playing) out.push_back(v.position);
    });
    return out;
}
