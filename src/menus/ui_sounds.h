// ui_sounds.h: the UI's short sounds (a button, a lock, the countdown's digits, the result's stinger)
// from one source that outlives scene loads, so that a button that changes the scene is still heard.
//   UiSounds::play("sfx/button.wav");
// The first call makes the object "UiSounds" (kept across loads); each clip is loaded once. Without a
// running engine, or for a clip that cannot be loaded, nothing sounds.
#pragma once
#include <map>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

class UiSounds : public Component {
public:
    bool frozenByPause() const override { return false; }   // the countdown's digits sound while paused

    static void play(const std::string& clip, float volume = 1);
    const std::string& lastPlayed() const { return lastPlayed_; }   // the clip of the latest call

private:
    void playClip(const std::string& clip, float volume);
    std::map<std::string, AudioClipPtr> clips_;
    std::string lastPlayed_;
};
