// settings_scene.h: the "Settings" scene, from the title: music and effects volumes (in steps of
// 10 %), the calibrated offset with a way to the calibration scene, the full screen and reduce motion.
// Every change is stored and applied at once (menus/settings.h); BACK (or Escape) returns to the title.
#pragma once
#include <string>

#include "menus/settings.h"
#include "platform/core/component.h"

class Scene;
class Text;

inline const std::string kSettingsScene = "Settings";

class SettingsScreen : public Component {
public:
    Ref<Text> music, effects, offset, fullscreen, reduceMotion;   // the shown values; set in the scene

    void change(float musicStep, float effectsStep);   // volumes by these steps, within 0 … 1
    void toggleFullscreen();
    void toggleReduceMotion();
    const Settings& settings() const { return settings_; }

protected:
    void onStart() override;   // reads the store (the texts are linked by then)

private:
    void commit();   // store, apply, show
    void show();

    Settings settings_;
};

void buildSettingsScene(Scene& scene);
