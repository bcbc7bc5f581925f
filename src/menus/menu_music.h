// menu_music.h: the menus' music loop. It starts on the title screen or a select screen and goes on,
// without a break, across the loads between them (its object "MenuMusic" is kept across loads); any
// other scene (a song, the tutorial, the result, calibration) ends it. The clip loops on the music
// volume of the settings. While a song's preview sounds (SongPreview) it fades out and holds its place,
// and it fades back in from there once the preview is gone.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

class Scene;

class MenuMusic : public Component {
public:
    static constexpr float kVolume = 0.6f;
    static constexpr float kFadeSeconds = 0.3f;   // out for a preview, and back in after it

    bool frozenByPause() const override { return false; }

    std::vector<std::string> scenes;   // where it plays; set when it is made

    // In a menu scene's build: makes the loop unless one already plays (kept from the scene before).
    static void ensure(Scene& scene, const std::string& clip, std::vector<std::string> menuScenes);

    bool held() const { return held_; }   // paused for a preview

protected:
    void onFrame() override;

private:
    bool leaving_ = false;
    bool held_ = false;
    float level_ = 1;   // 0 .. 1 of kVolume
    double lastTime_ = -1;
};
