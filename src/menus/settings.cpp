/*
 * Moves the settings between the preferences store, a plain Settings value and the running engine.
 * Reading and storing touch only the store, so a change is heard or seen once applySettings is
 * called with it. Applying also keeps a copy of the reduce motion flag for reduceMotion().
 */
#include "menus/settings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/core/engine.h"
#include "platform/store/prefs_store.h"

namespace {

// A missing key gives 1. The finite test comes before the clamp because a NaN would pass through
// std::clamp; an infinity becomes 1 as well, while a stored 1.7 reads as 1 and -0.2 as 0.
float volumeOf(const PrefsStore& store, const char* key) {
    const float v = store.getFloat(key, 1.0f);
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// False until the first applySettings; storing alone does not change it.
bool reduceMotionApplied = false;

}   // namespace

bool reduceMotion() { return reduceMotionApplied; }

Settings readSettings(const PrefsStore* store) {
    Settings s;
    if (!store) return s;
    s.musicVolume = volumeOf(*store, kMusicVolumeKey);
    s.effectsVolume = volumeOf(*store, kEffectsVolumeKey);
    s.fullscreen = store->getInt(kFullscreenKey, 0) != 0;
    s.reduceMotion = store->getInt(kReduceMotionKey, 0) != 0;
    return s;
}

bool storeSettings(PrefsStore* store, const Settings& settings) {
    if (!store) return false;
    store->setFloat(kMusicVolumeKey, std::clamp(settings.musicVolume, 0.0f, 1.0f));
    store->setFloat(kEffectsVolumeKey, std::clamp(settings.effectsVolume, 0.0f, 1.0f));
    store->setInt(kFullscreenKey, settings.fullscreen ? 1 : 0);
    store->setInt(kReduceMotionKey, settings.reduceMotion ? 1 : 0);
    return store->save();
}

void applySettings(Engine& engine, const Settings& settings, bool atStart) {
    reduceMotionApplied = settings.reduceMotion;
    Mixer& mixer = Mixer::install(engine);
    mixer.setGroupVolume(AudioGroup::Music, settings.musicVolume);
    mixer.setGroupVolume(AudioGroup::Effects, settings.effectsVolume);
    if (!atStart || settings.fullscreen) engine.requestFullscreen(settings.fullscreen);
}
