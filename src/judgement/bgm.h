// bgm.h: the stage music and the stage's end. The song starts after its delay as a one-shot on the
// object's audio source and follows the time scale (paused at exactly 0); the judgement display shows
// in the last 3 seconds of the clip's length and "Result" loads once the length has passed. The
// clock counts from the scene's start, so the song's last `timeOut` seconds are not heard.
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

class AudioSource;

class BGM : public Component {
public:
    static constexpr float kJudgeBeforeEndSeconds = 3;

    AudioClipPtr sound;             // the song; set in the scene (missing: length 0, the stage ends at once)
    Ref<AudioSource> audioSource;   // the source on this object, taken on creation
    float timeElapsed = 0;          // game seconds since the scene started (the scene may set a start value)
    float timeOut = 0;              // the song's start delay; set in the scene
    bool music = false;             // the song has been started

protected:
    void onCreate() override;
    void onFrame() override;

private:
    bool paused_ = false;
    bool judged_ = false;
    bool ended_ = false;
};
