// scene_music.h: a scene's own music that is not a stage's (the tutorial's song): the AudioSource on the
// same object plays its clip from the scene's first frame, once. Unlike the stage music it judges
// nothing and loads no scene when the clip ends.
#pragma once
#include "platform/core/component.h"

class SceneMusic : public Component {
protected:
    void onStart() override;
};
