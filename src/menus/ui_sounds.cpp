/*
 * Finds or builds the shared holder in the active scene, then has its UiSounds look the clip up in
 * a cache and play it as a one-shot on the source beside it.
 */
#include "menus/ui_sounds.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

void UiSounds::play(const std::string& clip, float volume) {
    Engine* engine = Engine::current();
    if (!engine) return;
    Object* holder = engine->scene().find("UiSounds");
    if (!holder) {
        holder = &engine->scene().createObject("UiSounds");
        holder->keepAcrossLoads();
        holder->add<AudioSource>();
        holder->add<UiSounds>();
    }
    if (UiSounds* sounds = holder->get<UiSounds>()) sounds->playClip(clip, volume);
}

void UiSounds::playClip(const std::string& clip, float volume) {
    lastPlayed_ = clip;
    auto it = clips_.find(clip);
    // A null result is stored too, so a clip that failed to load is not tried again.
    if (it == clips_.end()) it = clips_.emplace(clip, AudioClip::load(clip)).first;
    if (!it->second) return;
    if (AudioSource* source = getComponent<AudioSource>()) source->playOneShot(it->second, volume);
}
