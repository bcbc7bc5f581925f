#include "judgement/bgm.h"

#include "judgement/clear_bar.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/log/trace.h"
#include "stage/stage_table.h"

void BGM::onCreate() { audioSource = Ref<AudioSource>(getComponent<AudioSource>()); }

void BGM::onFrame() {
    if (ended_) return;
    timeElapsed += Time::deltaTime();
    const bool playable = sound && !sound->isEmpty();

    if (timeElapsed >= timeOut) {
        AudioSource* source = audioSource.get();
        if (!music) {
            music = true;
            // A missing song plays nothing and traces no start; its length of 0 ends the stage.
            if (playable && source) {
                source->playOneShot(sound);
                Trace::event("music").kv("what", "start");
            }
        }
        const bool frozen = Time::timeScale() == 0;
        if (source) {
            if (frozen) source->pause();
            else source->unpause();
        }
        if (playable && frozen != paused_) Trace::event("music").kv("what", frozen ? "pause" : "resume");
        paused_ = frozen;
    }

    const float length = playable ? sound->length() : 0.0f;
    if (timeElapsed > length - kJudgeBeforeEndSeconds) {
        ClearBar::Judge();
        if (!judged_) {
            judged_ = true;
            Trace::event("music").kv("what", "judge");
        }
    }
    if (timeElapsed > length) {
        ended_ = true;   // the load is asked for once; it happens at the end of the frame
        Engine::current()->loadScene(std::string(SceneNames::Result));
    }
}
