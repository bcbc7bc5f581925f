// bench_song_frame: one frame of a real song scene, headless, with heap allocations per frame from a
// counting allocator: an idle song frame (no notes in flight) must allocate nothing; steady play with
// the autoplay player cutting every cube shows what spawns and cuts cost.
#include <benchmark/benchmark.h>

#include "budget.h"

#include <filesystem>
#include <unistd.h>

#include "counting_allocator.h"
#include "platform/app/runner.h"
#include "platform/audio/null_audio_output.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "scenes/autoplay.h"
#include "scenes/song_scenes.h"

namespace {

// The built assets: build/assets, beside the folder of this program (build/bench).
std::filesystem::path builtAssets() { return defaultAssetsRoot().parent_path().parent_path() / "assets"; }

struct SongRun {
    Engine engine;
    explicit SongRun(bool autoplay) : engine(config()) {
        engine.addModule<PhysicsWorld>();
        engine.addModule<InputModule>();
        NullAudioOutput::install(engine, 0);
        if (autoplay) engine.addModule<Autoplay>();
        engine.registerScene("NewAge1", [](Scene& s) { buildSongScene(s, *songScene("NewAge1")); });
        engine.start("NewAge1");
    }
    static EngineConfig config() {
        EngineConfig c;
        c.ticksPerSecond = 60;
        c.assetsRoot = builtAssets();
        return c;
    }
};

void BM_SongFrame_Idle(benchmark::State& state) {
    Log::startCapture();
    SongRun run(false);
    Scene& scene = run.engine.scene();
    scene.remove(*scene.find("ChartRunner"));   // nothing launched: the song, the gauge, the swipe only
    for (int i = 0; i < 120; ++i) run.engine.runFrame(1);
    const long long before = gAllocations.load();
    for (auto _ : state) run.engine.runFrame(1);
    const double perFrame = static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    if (perFrame != 0) breakBudget(state, "an idle song frame allocated");
    Log::stopCapture();
}
BENCHMARK(BM_SongFrame_Idle)->Iterations(3000);

void BM_SongFrame_Playing(benchmark::State& state) {
    Log::startCapture();
    SongRun run(true);
    for (int i = 0; i < 300; ++i) run.engine.runFrame(1);   // into the chart: cubes in flight
    const long long before = gAllocations.load();
    long long steadyAllocations = 0;   // in frames that made and removed no object
    for (auto _ : state) {
        const std::size_t objects = run.engine.scene().objects().size();
        const long long frameStart = gAllocations.load();
        run.engine.runFrame(1);
        if (run.engine.scene().objects().size() == objects) steadyAllocations += gAllocations.load() - frameStart;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["steady allocs"] = static_cast<double>(steadyAllocations);
    Log::stopCapture();
}
BENCHMARK(BM_SongFrame_Playing)->Iterations(3000);

}  // namespace

CLEAVE_BENCHMARK_MAIN();
