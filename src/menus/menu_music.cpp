/*
 * Builds one kept object that carries both the looping source and this component, then steers it
 * frame by frame. Each frame checks the scene's name against the list, turns elapsed real time
 * into a fade step and moves the level towards 0 or 1. The level scales the volume and decides
 * when the source is paused.
 */
#include "menus/menu_music.h"

#include <algorithm>

#include "menus/song_preview.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

void MenuMusic::ensure(Scene& scene, const std::string& clip, std::vector<std::string> menuScenes) {
    // An object already marked for removal does not count, so a loop on its way out cannot keep a
    // new one from being made.
    for (const auto& o : scene.objects())
        if (o->name() == "MenuMusic" && !o->removalPending()) return;
    Object& holder = scene.createObject("MenuMusic");
    holder.keepAcrossLoads();
    AudioSource& source = holder.add<AudioSource>(AudioClip::load(clip), kVolume);
    source.setGroup(AudioGroup::Music);
    source.setLooping(true);
    holder.add<MenuMusic>().scenes = std::move(menuScenes);
}

void MenuMusic::onFrame() {
    if (leaving_) return;
    Scene& scene = object().scene();
    const std::string& now = scene.engine().sceneName();
    if (std::find(scenes.begin(), scenes.end(), now) == scenes.end()) {
        leaving_ = true;
        scene.remove(object());   // a removed source stops
        return;
    }
    AudioSource* source = getComponent<AudioSource>();
    if (!source || !source->clip()) return;
    const double time = scene.engine().realTime();
    // The first frame has no earlier time and steps by 0; after that a frame of 0.03 s moves the
    // level by 0.1.
    const auto step = lastTime_ < 0 ? 0.0f : static_cast<float>(time - lastTime_) / kFadeSeconds;
    lastTime_ = time;
    const bool preview = SongPreview::sounding(scene);
    if (!source->mainPlaying()) {   // the first frame; the loop goes on by itself
        source->play();
        if (preview) level_ = 0;   // a screen that opens with a preview never sounds the loop
    }
    level_ = std::clamp(level_ + (preview ? -step : step), 0.0f, 1.0f);
    // Pausing waits for level 0, so the fade out is heard to its end.
    if (preview && level_ == 0 && !held_) {
        source->pause();
        held_ = true;
    } else if (!preview && held_) {
        source->unpause();
        held_ = false;
    }
    source->setVolume(kVolume * level_);
}
