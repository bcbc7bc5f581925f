// menu_music.h: the menus' music loop. It starts on the title screen or a select screen and goes on,
// without a break, across the loads between them (its object "MenuMusic" is kept across loads); any
// other scene (a song, the tutorial, the result, calibration) ends it. The clip repeats when it ends.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"

class Scene;

class MenuMusic : public Component {
public:
    bool frozenByPause() const override { return false; }

    std::vector<std::string> scenes;   // where it plays; set when it is made

    // In a menu scene's build: makes the loop unless one already plays (kept from the scene before).
    static void ensure(Scene& scene, const std::string& clip, std::vector<std::string> menuScenes);

protected:
    void onFrame() override;

private:
    bool leaving_ = false;
};
