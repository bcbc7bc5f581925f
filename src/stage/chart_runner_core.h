// chart_runner_core.h: the timing rule every fixed-chart runner shares, and the grids they play on.
// A runner adds its clock's delta to timeElapsed, then fires every due entry in chart order: while
// Count names an entry (a whole number 1 … N) and timeElapsed >= timeOut × k_Count (a float product,
// so equality fires), it spawns that entry and adds 1 to Count. No cap per step.
#pragma once
#include <cmath>
#include <cstddef>

#include "stage/chart.h"

namespace ChartRunnerCore {

// The grids, as 32-bit floats (a decimal here becomes its nearest float, e.g. -0.33333 → -0.3333300054…).
inline constexpr float Grid3Lanes[3] = {-0.33333f, 0.0f, 0.33333f};
inline constexpr float Grid3Rows[3] = {15.33333f, 15.0f, 14.66666f};
inline constexpr float Grid4Lanes[4] = {-0.4211121f, -0.1399999f, 0.1389999f, 0.4200001f};
inline constexpr float Grid4Rows[4] = {15.33333f, 15.05133f, 14.76958f, 14.48708f};
inline constexpr float CubeDepth = 70.0f;
inline constexpr float FlameDepth = 55.0f;

// The entry Count names, or nullptr when Count is below 1, above N, not whole or not a number:
// a cursor outside the chart spawns nothing and reads nothing outside it.
inline const ChartEntry* entryAt(const Chart& chart, float count) {
    if (!(count >= 1.0f) || !(count <= static_cast<float>(chart.entries.size()))) return nullptr;
    if (std::floor(count) != count) return nullptr;
    return &chart.entries[static_cast<std::size_t>(count) - 1];
}

// Fires every entry that is due at `timeElapsed`, in chart order: spawnEntry(entry, number), then
// Count += 1. A step that covers several entries (a hitch, a tiny timeOut) fires them all.
template <class SpawnEntry>
void fireDue(const Chart& chart, float timeOut, float timeElapsed, float& count, SpawnEntry&& spawnEntry) {
    while (const ChartEntry* entry = entryAt(chart, count)) {
        const float due = timeOut * static_cast<float>(entry->k);
        if (!(timeElapsed >= due)) return;
        spawnEntry(*entry, static_cast<int>(count));
        count += 1.0f;
    }
}

// `ev=runner class=<name> timeOut=<shortest float text>`, written when a runner starts.
void traceStart(const char* className, float timeOut);

}  // namespace ChartRunnerCore
