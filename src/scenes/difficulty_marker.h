// difficulty_marker.h: on the difficulty select, a marker under the chosen difficulty's button (hidden
// while none is chosen), so the player sees which records are shown and what PLAY starts.
#pragma once
#include "platform/core/component.h"

class LevelSelect;

class DifficultyMarker : public Component {
public:
    Ref<LevelSelect> level;   // set in the scene
    Ref<Object> easy, normal, hard;   // the three buttons
    Ref<Object> marker;               // a UI object under the chosen one

protected:
    void onFrame() override;
};
