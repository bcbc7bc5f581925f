// audio_source.h: the component that plays sounds: one main clip, played from its start, and any
// number of overlapping one-shots. Pausing the source pauses its one-shots too; a source that is
// switched off (component disabled or object inactive) is silent and keeps its place; a removed
// source stops. Positions are in frames at the mixer rate and advance only as frames are mixed
// (headless: in the frame's end step, after every hook), so a pause resumes on the same sample.
// Without a mixer in the engine every call is accepted and nothing sounds.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

class Mixer;

class AudioSource final : public Component {
public:
    bool frozenByPause() const override { return true; }   // a pause silences it, keeping its place
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr clip, float volume = 1);
    ~AudioSource() override;

    void setClip(AudioClipPtr clip);           // stops the main clip; play() starts the new one
    const AudioClipPtr& clip() const { return clip_; }
    void setVolume(float volume);              // 0 .. 1 (clamped); applies to the one-shots too
    float volume() const { return volume_; }
    // Music or effects (the default): the mixer scales the source by its group's volume.
    void setGroup(AudioGroup group);
    AudioGroup group() const { return group_; }

    // Whether the main clip starts again from its first sample when it ends, without a gap (off by default).
    void setLooping(bool loop);
    bool looping() const { return loop_; }

    void play();                               // the main clip from its first sample; ends a pause
    // Starts `clip` beside whatever plays; its level is volumeScale (0 .. 1) x the source's volume.
    // On a paused source it waits at its first sample for unpause(). An empty clip plays nothing.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    void stop();                               // the main clip (back to its start) and every one-shot
    void pause();                              // idempotent; the main clip and the one-shots hold
    void unpause();                            // idempotent; resumes on the sample it held
    bool paused() const;

    // Something is sounding: switched on, not paused, and the main clip or a one-shot under way.
    bool isPlaying() const;
    std::int64_t position() const;             // frames of the main clip played
    bool mainPlaying() const;                  // the main clip is under way (paused or not)
    // Frames played of each one-shot still under way, in start order (finished ones are left out).
    std::vector<std::int64_t> oneShotPositions() const;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    Mixer* channel();   // the mixer, attaching on first use; nullptr without one or once removed
    void release();

    AudioClipPtr clip_;
    float volume_ = 1;
    AudioGroup group_ = AudioGroup::Effects;
    bool loop_ = false;
    Mixer* mixer_ = nullptr;   // an engine module: it outlives every component of its engine
    int id_ = -1;
    bool gone_ = false;
};
