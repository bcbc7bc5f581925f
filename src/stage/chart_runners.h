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
// (where it is a setting) before onCreate; the grid and depth defaults are chart_runner_core.h's. Spawns are top level, identity rotation, not kept.
#pragma once
#include "platform/core/component.h"
#include "platform/core/prefab.h"
#include "stage/chart_runner_core.h"

class Easy1 : public Component {
public:
    Prefab MusicCube;
    Prefab Flame;
    float timeOut = 0;
    float timeElapsed = 0;
    float Count = 1;
    float L1 = ChartRunnerCore::Grid3Lanes[0], L2 = ChartRunnerCore::Grid3Lanes[1], L3 = ChartRunnerCore::Grid3Lanes[2];
    float T1 = ChartRunnerCore::Grid3Rows[0], T2 = ChartRunnerCore::Grid3Rows[1], T3 = ChartRunnerCore::Grid3Rows[2];
    float z = ChartRunnerCore::CubeDepth;
    float z1 = ChartRunnerCore::FlameDepth;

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
    float L1 = ChartRunnerCore::Grid3Lanes[0], L2 = ChartRunnerCore::Grid3Lanes[1], L3 = ChartRunnerCore::Grid3Lanes[2];
    float T1 = ChartRunnerCore::Grid3Rows[0], T2 = ChartRunnerCore::Grid3Rows[1], T3 = ChartRunnerCore::Grid3Rows[2];
    float z = ChartRunnerCore::CubeDepth;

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
    float L1 = ChartRunnerCore::Grid3Lanes[0], L2 = ChartRunnerCore::Grid3Lanes[1], L3 = ChartRunnerCore::Grid3Lanes[2];
    float T1 = ChartRunnerCore::Grid3Rows[0], T2 = ChartRunnerCore::Grid3Rows[1], T3 = ChartRunnerCore::Grid3Rows[2];
    float z1 = ChartRunnerCore::FlameDepth;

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
    float L1 = ChartRunnerCore::Grid4Lanes[0], L2 = ChartRunnerCore::Grid4Lanes[1], L3 = ChartRunnerCore::Grid4Lanes[2],
          L4 = ChartRunnerCore::Grid4Lanes[3];
    float T1 = ChartRunnerCore::Grid4Rows[0], T2 = ChartRunnerCore::Grid4Rows[1], T3 = ChartRunnerCore::Grid4Rows[2],
          T4 = ChartRunnerCore::Grid4Rows[3];
    float z = ChartRunnerCore::CubeDepth;
    float z1 = ChartRunnerCore::FlameDepth;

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
    float L1 = ChartRunnerCore::Grid4Lanes[0], L2 = ChartRunnerCore::Grid4Lanes[1], L3 = ChartRunnerCore::Grid4Lanes[2],
          L4 = ChartRunnerCore::Grid4Lanes[3];
    float T1 = ChartRunnerCore::Grid4Rows[0], T2 = ChartRunnerCore::Grid4Rows[1], T3 = ChartRunnerCore::Grid4Rows[2],
          T4 = ChartRunnerCore::Grid4Rows[3];
    float z1 = ChartRunnerCore::FlameDepth;   // cubes use the constant 70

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
    float L1 = ChartRunnerCore::Grid4Lanes[0], L2 = ChartRunnerCore::Grid4Lanes[1], L3 = ChartRunnerCore::Grid4Lanes[2],
          L4 = ChartRunnerCore::Grid4Lanes[3];
    float T1 = ChartRunnerCore::Grid4Rows[0], T2 = ChartRunnerCore::Grid4Rows[1], T3 = ChartRunnerCore::Grid4Rows[2],
          T4 = ChartRunnerCore::Grid4Rows[3];   // cubes at the constant 70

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
    float L1 = ChartRunnerCore::Grid4Lanes[0], L2 = ChartRunnerCore::Grid4Lanes[1], L3 = ChartRunnerCore::Grid4Lanes[2],
          L4 = ChartRunnerCore::Grid4Lanes[3];
    float T1 = ChartRunnerCore::Grid4Rows[0], T2 = ChartRunnerCore::Grid4Rows[1], T3 = ChartRunnerCore::Grid4Rows[2],
          T4 = ChartRunnerCore::Grid4Rows[3];
    float z1 = ChartRunnerCore::FlameDepth;

protected:
    void onCreate() override;
    void onStart() override;
    void onFixedStep() override;
};
