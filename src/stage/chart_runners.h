// chart_runners.h: the seven fixed-chart runners, variants of one idea (chart_runner_core.h holds the
// rule they share). Each launches its chart's cells as cubes and/or flames at (lane x, row y, depth).
//   Easy1       E1  3 × 3  cubes then flames        fixed step
//   Easy2       E2  3 × 3  cubes                    fixed step
//   Easy2Flame  E2  3 × 3  flames                   fixed step   (Count always starts at 1)
//   Normal1     N1  4 × 4  cubes then flames        fixed step
//   Normal2     N2  4 × 4  cubes (at 70) then flames fixed step
//   Hard2       H2  4 × 4  cubes (at 70)            every frame, with the frame's scaled time
//   Hard2Flame  H2  4 × 4  flames                   fixed step   (Count always starts at 1)
// Public fields carry the game's names; a scene sets MusicCube, Flame, timeOut, timeElapsed and Count
// (where it is a setting) before onCreate. Spawns are top level, identity rotation, not kept.
#pragma once
#include "platform/core/component.h"
#include "platform/core/prefab.h"

class Easy1 : public Component {
public:
    Prefab MusicCube;
    Prefab Flame;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;
    float L1 = -0.33333f, L2 = 0, L3 = 0.33333f;
    float T1 = 15.33333f, T2 = 15, T3 = 14.66666f;
    float z = 70;
    float z1 = 55;

protected:
    void onStart() override;
    void onFixedStep() override;
};

class Easy2 : public Component {
public:
    Prefab MusicCube;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;
    float L1 = -0.33333f, L2 = 0, L3 = 0.33333f;
    float T1 = 15.33333f, T2 = 15, T3 = 14.66666f;
    float z = 70;

protected:
    void onStart() override;
    void onFixedStep() override;
};

class Easy2Flame : public Component {
public:
    Prefab Flame;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;   // not a scene setting: onCreate sets it to 1
    float L1 = -0.33333f, L2 = 0, L3 = 0.33333f;
    float T1 = 15.33333f, T2 = 15, T3 = 14.66666f;
    float z1 = 55;

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedStep() override;
};

class Normal1 : public Component {
public:
    Prefab MusicCube;
    Prefab Flame;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;
    float L1 = -0.4211121f, L2 = -0.1399999f, L3 = 0.1389999f, L4 = 0.4200001f;
    float T1 = 15.33333f, T2 = 15.05133f, T3 = 14.76958f, T4 = 14.48708f;
    float z = 70;
    float z1 = 55;

protected:
    void onStart() override;
    void onFixedStep() override;
};

class Normal2 : public Component {
public:
    Prefab MusicCube;
    Prefab Flame;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;
    float L1 = -0.4211121f, L2 = -0.1399999f, L3 = 0.1389999f, L4 = 0.4200001f;
    float T1 = 15.33333f, T2 = 15.05133f, T3 = 14.76958f, T4 = 14.48708f;
    float z1 = 55;   // cubes use the constant 70

protected:
    void onStart() override;
    void onFixedStep() override;
};

class Hard2 : public Component {
public:
    Prefab MusicCube;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;
    float L1 = -0.4211121f, L2 = -0.1399999f, L3 = 0.1389999f, L4 = 0.4200001f;
    float T1 = 15.33333f, T2 = 15.05133f, T3 = 14.76958f, T4 = 14.48708f;   // cubes at the constant 70

protected:
    void onStart() override;
    void onFrame() override;
};

class Hard2Flame : public Component {
public:
    Prefab Flame;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;   // not a scene setting: onCreate sets it to 1
    float L1 = -0.4211121f, L2 = -0.1399999f, L3 = 0.1389999f, L4 = 0.4200001f;
    float T1 = 15.33333f, T2 = 15.05133f, T3 = 14.76958f, T4 = 14.48708f;
    float z1 = 55;

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedStep() override;
};
