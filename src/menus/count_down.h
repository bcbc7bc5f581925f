// count_down.h: the resume countdown's display. PauseCountDown shows it; every frame the scaled frame
// time is taken from `count`, and once that drops below 3.5 the display is hidden and `count` reset.
// While the game is frozen the scaled time is 0, so the display stays up through the countdown and
// goes in the first frame in which game time runs again.
#pragma once
#include "platform/core/component.h"

class CountDown : public Component {
public:
    static constexpr float kCountStart = 3.5f;

    Ref<Object> CountText;   // the display (or an object holding it); set in the scene
    float count = kCountStart;

    void PauseCountDown();   // shows CountText; count = 3.5

protected:
    void onCreate() override;   // hides CountText
    void onFrame() override;
};
