// tutorial.h: Tutorial, the runner of the tutorial scene. It plays the six-entry tutorial chart on the
// 3 × 3 grid by the fixed runners' rule (cubes, then flames), shows Swipe once entry 1 has fired,
// swaps Swipe for Next at timeOut × 19 once all six have fired, and after 22 s of game time (not
// chart units) asks for the first song once. It writes no preferences key and no shared state.
#pragma once
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/prefab.h"

class Tutorial : public Component {
public:
    static constexpr float EndSeconds = 22;
    static constexpr float NextUnits = 19;

    Prefab MusicCube;
    Prefab Flame;
    Ref<Object> Swipe;   // prompt links; an unset one does nothing
    Ref<Object> Next;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;
    float L1 = -0.33333f, L2 = 0, L3 = 0.33333f;
    float T1 = 15.33333f, T2 = 15, T3 = 14.66666f;
    float z = 70;
    float z1 = 55;

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedStep() override;

private:
    bool leaveRequested_ = false;
};
