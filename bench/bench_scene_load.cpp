// bench_scene_load: what a player waits for, inside one process: the whole game's command line run
// headless to a scene's first frame (SceneLoad/Title, SceneLoad/NewAge1) and a whole NewAge1 autoplay
// run to its result (SongSimulation/NewAge1, with x_real_time: the song's seconds per second of wall
// time). The data folder is made once and warmed by one run, as a player's second start finds it;
// scripts/bench_processes.py times the same as whole processes, start-up and a fresh folder included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "budget.h"
#include "platform/app/runner.h"
#include "platform/audio/audio_clip.h"
#include "platform/log/log.h"
#include "scenes/art/art_cache.h"
#include "scenes/game.h"
#include "songs/song_table.h"

namespace fs = std::filesystem;

namespace {

fs::path builtAssets() { return defaultAssetsRoot().parent_path().parent_path() / "assets"; }

// One folder for the program's life, removed as it ends.
struct DataFolder {
    fs::path dir = fs::temp_directory_path() / ("cleave-bench-scene-load-" + std::to_string(::getpid()));
    DataFolder() { fs::create_directories(dir); }
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

fs::path dataFolder() {
    static const DataFolder folder;
    return folder.dir;
}

// The game's own command line; the exit status, its log kept out of the benchmark's output.
int play(std::vector<std::string> args) {
    args.insert(args.begin(),
                {"cleave", "--headless", "--data-dir", dataFolder().string(), "--assets", builtAssets().string()});
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const auto& a : args) argv.push_back(a.c_str());
    Log::startCapture();
    const int status = runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{});
    Log::stopCapture();
    return status;
}

void runTimed(benchmark::State& state, const std::vector<std::string>& args) {
    if (play(args) != 0) {   // the warming run
        breakBudget(state, "the game did not run to the scene's first frame");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Art::clearArtCache();   // as a new process finds it
        state.ResumeTiming();
        benchmark::DoNotOptimize(play(args));
    }
}

void BM_SceneLoadTitle(benchmark::State& state) { runTimed(state, {"--scene", "Title", "--seconds", "0"}); }
void BM_SceneLoadNewAge1(benchmark::State& state) { runTimed(state, {"--scene", "NewAge1", "--seconds", "0"}); }

void BM_SongSimulationNewAge1(benchmark::State& state) {
    const float songSeconds = AudioClip::load(std::string(songScene("NewAge1")->music), builtAssets())->length();
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Art::clearArtCache();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(play({"--scene", "NewAge1", "--autoplay", "--until-scene", "Result"}));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["x_real_time"] = wall > 0 ? songSeconds * static_cast<double>(state.iterations()) / wall : 0;
}

BENCHMARK(BM_SceneLoadTitle)->Unit(benchmark::kMillisecond)->UseRealTime()->Name("SceneLoad/Title");
BENCHMARK(BM_SceneLoadNewAge1)->Unit(benchmark::kMillisecond)->UseRealTime()->Name("SceneLoad/NewAge1");
BENCHMARK(BM_SongSimulationNewAge1)->Unit(benchmark::kMillisecond)->UseRealTime()->Name("SongSimulation/NewAge1");

}   // namespace

CLEAVE_BENCHMARK_MAIN();
