// stage_scenes.h: what the stage tests share: inert templates, the spawn lines of a captured trace,
// the spawns a chart should make, and an engine whose assets root is a folder of the test's.
#pragma once
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/prefab.h"
#include "stage/chart.h"
#include "support/headless.h"

// Templates that build nothing: the spawn line is all a runner test looks at.
inline Prefab inertCube() { return Prefab("MusicCube", [](Object&) {}); }
inline Prefab inertFlame() { return Prefab("Flame", [](Object&) {}); }

struct SpawnLine {
    std::string prefab, x, y, z;
    long frame = 0, step = 0;
    friend bool operator==(const SpawnLine&, const SpawnLine&) = default;
};

inline std::vector<SpawnLine> spawnLines(const Capture& capture) {
    std::vector<SpawnLine> out;
    for (const std::string& l : capture.events("spawn"))
        out.push_back({traceValue(l, "prefab"), traceValue(l, "x"), traceValue(l, "y"), traceValue(l, "z"),
                       std::stol(traceValue(l, "frame")), std::stol(traceValue(l, "step"))});
    return out;
}

// What a runner should spawn for one cell, and the entry (from 1) it belongs to.
struct ExpectedSpawn {
    std::string prefab, x, y, z;
    int entry = 0;
    int k = 0;
};

enum class SpawnKinds { CubesThenFlames, CubesAlternatingFlames, CubesOnly, FlamesOnly };

inline std::vector<ExpectedSpawn> expectedSpawns(const Chart& chart, SpawnKinds kinds, const float* lanes,
                                                 const float* rows, float cubeZ = 70, float flameZ = 55) {
    std::vector<ExpectedSpawn> out;
    int n = 0;
    for (const ChartEntry& e : chart.entries) {
        ++n;
        auto add = [&](const char* prefab, ChartCell c, float z) {
            out.push_back({prefab, Trace::coordinate(lanes[c.lane - 1]), Trace::coordinate(rows[c.row - 1]),
                           Trace::coordinate(z), n, e.k});
        };
        switch (kinds) {
            case SpawnKinds::CubesThenFlames:
                for (ChartCell c : e.cells) add("MusicCube", c, cubeZ);
                for (ChartCell c : e.cells) add("Flame", c, flameZ);
                break;
            case SpawnKinds::CubesAlternatingFlames:
                for (ChartCell c : e.cells) {
                    add("MusicCube", c, cubeZ);
                    add("Flame", c, flameZ);
                }
                break;
            case SpawnKinds::CubesOnly:
                for (ChartCell c : e.cells) add("MusicCube", c, cubeZ);
                break;
            case SpawnKinds::FlamesOnly:
                for (ChartCell c : e.cells) add("Flame", c, flameZ);
                break;
        }
    }
    return out;
}

// The first fixed step (counting from 1) whose summed 0.02 s reach `seconds`, in exact arithmetic.
inline long firstStepReaching(double seconds) {
    return seconds <= 0 ? 1 : static_cast<long>(std::ceil(seconds / 0.02 - 1e-9));
}
// The first frame at `fps` whose summed frame time reaches `seconds`.
inline long firstFrameReaching(double seconds, double fps) {
    return seconds <= 0 ? 1 : static_cast<long>(std::ceil(seconds * fps - 1e-9));
}

// TestEngine with an assets root of the test's choosing (chart fixtures, files written by a test).
struct FolderEngine {
    Engine engine;

    explicit FolderEngine(const std::filesystem::path& root, double fps = 60) : engine(config(root, fps)) {}
    static EngineConfig config(const std::filesystem::path& root, double fps) {
        EngineConfig c = TestEngine::makeConfig(fps, 1080, 1920);
        c.assetsRoot = root;
        return c;
    }
    void scene(std::string name, SceneBuilder builder) { engine.registerScene(std::move(name), std::move(builder)); }
    void start(const std::string& name) { engine.start(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1);
    }
};
