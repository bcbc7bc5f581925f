#include "stage/chart_runners.h"

#include "platform/core/engine.h"
#include "platform/log/trace.h"
#include "stage/chart_runner_core.h"
#include "stage/chart_tables.h"

void ChartRunnerCore::traceStart(const char* className, float timeOut) {
    Trace::event("runner").kv("class", className).kv("timeOut", Trace::shortFloat(timeOut));
}

namespace {

// A cell's x and y from the runner's own lane and row fields (a scene may not move them, but the
// fields are the runner's, so they are what it reads).
template <class R>
Vector3 at3(const R& r, ChartCell c, float depth) {
    const float lanes[3] = {r.L1, r.L2, r.L3};
    const float rows[3] = {r.T1, r.T2, r.T3};
    return {lanes[c.lane - 1], rows[c.row - 1], depth};
}

template <class R>
Vector3 at4(const R& r, ChartCell c, float depth) {
    const float lanes[4] = {r.L1, r.L2, r.L3, r.L4};
    const float rows[4] = {r.T1, r.T2, r.T3, r.T4};
    return {lanes[c.lane - 1], rows[c.row - 1], depth};
}

}  // namespace

using ChartRunnerCore::fireDue;
using ChartRunnerCore::traceStart;

// --- Easy1: E1, a cube and a flame per cell --------------------------------------------------------------

void Easy1::onStart() { traceStart("Easy1", timeOut); }

void Easy1::onFixedStep() {
    timeElapsed += Time::deltaTime();
    fireDue(chart(ChartId::E1), timeOut, timeElapsed, Count, [this](const ChartEntry& e, int) {
        for (ChartCell c : e.cells) spawnField(MusicCube, "MusicCube", at3(*this, c, z), identityRotation());
        for (ChartCell c : e.cells) spawnField(Flame, "Flame", at3(*this, c, z1), identityRotation());
    });
}

// --- Easy2 / Easy2Flame: E2, cubes and flames by separate components ----------------------------------

void Easy2::onStart() { traceStart("Easy2", timeOut); }

void Easy2::onFixedStep() {
    timeElapsed += Time::deltaTime();
    fireDue(chart(ChartId::E2), timeOut, timeElapsed, Count, [this](const ChartEntry& e, int) {
        for (ChartCell c : e.cells) spawnField(MusicCube, "MusicCube", at3(*this, c, z), identityRotation());
    });
}

void Easy2Flame::onCreate() { Count = 1; }

void Easy2Flame::onStart() { traceStart("Easy2Flame", timeOut); }

void Easy2Flame::onFixedStep() {
    timeElapsed += Time::deltaTime();
    fireDue(chart(ChartId::E2), timeOut, timeElapsed, Count, [this](const ChartEntry& e, int) {
        for (ChartCell c : e.cells) spawnField(Flame, "Flame", at3(*this, c, z1), identityRotation());
    });
}

// --- Normal1 / Normal2: N1 and N2, a cube and a flame per cell -----------------------------------------

void Normal1::onStart() { traceStart("Normal1", timeOut); }

void Normal1::onFixedStep() {
    timeElapsed += Time::deltaTime();
    fireDue(chart(ChartId::N1), timeOut, timeElapsed, Count, [this](const ChartEntry& e, int) {
        for (ChartCell c : e.cells) spawnField(MusicCube, "MusicCube", at4(*this, c, z), identityRotation());
        for (ChartCell c : e.cells) spawnField(Flame, "Flame", at4(*this, c, z1), identityRotation());
    });
}

void Normal2::onStart() { traceStart("Normal2", timeOut); }

void Normal2::onFixedStep() {
    timeElapsed += Time::deltaTime();
    fireDue(chart(ChartId::N2), timeOut, timeElapsed, Count, [this](const ChartEntry& e, int) {
        for (ChartCell c : e.cells)
            spawnField(MusicCube, "MusicCube", at4(*this, c, ChartRunnerCore::CubeDepth), identityRotation());
        for (ChartCell c : e.cells) spawnField(Flame, "Flame", at4(*this, c, z1), identityRotation());
    });
}

// --- Hard2 / Hard2Flame: H2; the cubes run on the frame clock, the flames on the step clock -------------

void Hard2::onStart() { traceStart("Hard2", timeOut); }

void Hard2::onFrame() {
    // The frame's scaled time is capped like the step accumulator (min(real, 1/3 s) × time scale), so
    // after a hitch the cubes and their flames still leave within a frame or a step of each other.
    timeElapsed += Time::deltaTime();
    fireDue(chart(ChartId::H2), timeOut, timeElapsed, Count, [this](const ChartEntry& e, int) {
        for (ChartCell c : e.cells)
            spawnField(MusicCube, "MusicCube", at4(*this, c, ChartRunnerCore::CubeDepth), identityRotation());
    });
}

void Hard2Flame::onCreate() { Count = 1; }

void Hard2Flame::onStart() { traceStart("Hard2Flame", timeOut); }

void Hard2Flame::onFixedStep() {
    timeElapsed += Time::deltaTime();
    fireDue(chart(ChartId::H2), timeOut, timeElapsed, Count, [this](const ChartEntry& e, int) {
        for (ChartCell c : e.cells) spawnField(Flame, "Flame", at4(*this, c, z1), identityRotation());
    });
}
