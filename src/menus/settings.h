// settings.h: the player's settings, kept in the preferences under the game's own keys and applied at
// once: "MusicVolume" and "EffectsVolume" (float 0 … 1, default 1: the mixer's two group volumes),
// "Fullscreen" (int 0/1, default 0: the window's full screen) and "ReduceMotion" (int 0/1, default 0:
// no spinning cubes on the title and fewer particles from a cut). The calibration's "PlayerOffset" is
// shown beside them (player_offset.h).
#pragma once

class Engine;
class PrefsStore;

inline constexpr const char* kMusicVolumeKey = "MusicVolume";
inline constexpr const char* kEffectsVolumeKey = "EffectsVolume";
inline constexpr const char* kFullscreenKey = "Fullscreen";
inline constexpr const char* kReduceMotionKey = "ReduceMotion";

struct Settings {
    float musicVolume = 1;
    float effectsVolume = 1;
    bool fullscreen = false;
    bool reduceMotion = false;
};

// The stored settings (volumes clamped to 0 … 1, a NaN as the default); the defaults without a store.
Settings readSettings(const PrefsStore* store);
// Stores them and saves; false when the store could not commit (the values stay pending) or there is none.
bool storeSettings(PrefsStore* store, const Settings& settings);
// Sets the mixer's volumes and asks the window for its full screen. At start (`atStart`) an off
// setting asks for nothing, so --fullscreen still opens the window full screen.
void applySettings(Engine& engine, const Settings& settings, bool atStart = false);
// Reduce motion as last applied (read where motion is made, without a store lookup).
bool reduceMotion();
