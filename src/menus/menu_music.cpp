#include "menus/menu_music.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

void MenuMusic::ensure(Scene& scene, const std::string& clip, std::vector<std::string> menuScenes) {
    for (const auto& o : scene.objects())
        if (o->name() == "MenuMusic" && !o->removalPending()) return;
    Object& holder = scene.createObject("MenuMusic");
    holder.keepAcrossLoads();
    holder.add<AudioSource>(AudioClip::load(clip), 0.6f);
    holder.add<MenuMusic>().scenes = std::move(menuScenes);
}

void MenuMusic::onFrame() {
    if (leaving_) return;
    const std::string& now = object().scene().engine().sceneName();
    if (std::find(scenes.begin(), scenes.end(), now) == scenes.end()) {
        leaving_ = true;
        object().scene().remove(object());   // a removed source stops
        return;
    }
    // The loop: a clip that has run out starts again from its first sample.
    AudioSource* source = getComponent<AudioSource>();
    if (source && source->clip() && !source->mainPlaying()) source->play();
}
