// ui_counter.h: the hit counter on the blade's touching object: a "Cube" entering the blade is a hit
// (the hit sound from its start, ScoreCount, one step of the clear gauge, the `hit` trace line).
#pragma once
#include "platform/core/component.h"

class UICounter : public Component {
public:
    Ref<Object> ScoreCount;   // the object carrying the scene's ScoreCounter; set in the scene

protected:
    void onTriggerEnter(Collider& other) override;
};
