// tutorial.h: Tutorial, the runner of the tutorial scene. It plays the six-entry tutorial chart on the
// 3 × 3 grid by the fixed runners' rule (cubes, then flames), shows Swipe once entry 1 has fired,
// swaps Swipe for Next at timeOut × 19 once all six have fired, and after 22 s of game time (not
// chart units) asks for the first song once. It writes no preferences key and no shared state.
#pragma once
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/prefab.h"
#include "stage/chart_runner_core.h"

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
    float L1 = ChartRunnerCore::Grid3Lanes[0], L2 = ChartRunnerCore::Grid3Lanes[1], L3 = ChartRunnerCore::Grid3Lanes[2];
    float T1 = ChartRunnerCore::Grid3Rows[0], T2 = ChartRunnerCore::Grid3Rows[1], T3 = ChartRunnerCore::Grid3Rows[2];
    float z = ChartRunnerCore::CubeDepth;
    float z1 = ChartRunnerCore::FlameDepth;

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedStep() override;

private:
    bool leaveRequested_ = false;
};
