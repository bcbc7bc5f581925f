// bench_csv_loader: CSVLoader's fixed step over a 2,000-row chart, mid-chart (nothing due), finished,
// and firing one row a step, with heap allocations per step from a counting allocator. A step that
// spawns nothing must allocate nothing; such a run is marked as an error.
#include <benchmark/benchmark.h>

#include "budget.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <unistd.h>

#include "platform/core/engine.h"
#include "stage/csv_loader.h"

#include "counting_allocator.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 2000;

// A 4 × 4 chart of 2,000 rows, one to four cells each, row n due at n chart units.
fs::path writeChart() {
    fs::path root = fs::temp_directory_path() / ("cleave_bench_csv_" + std::to_string(::getpid()));
    fs::create_directories(root / "charts");
    const char* lanes[] = {"-0.4211121", "-0.1399999", "0.1389999", "0.4200001"};
    const char* rows[] = {"15.33333", "15.05133", "14.76958", "14.48708"};
    std::ofstream out(root / "charts/long.csv", std::ios::binary);
    for (int n = 1; n <= kRows; ++n) {
        out << n << ',' << n;
        const int cells = 1 + n % 4;
        for (int c = 0; c < 4; ++c) {
            if (c < cells) out << ',' << lanes[(n + c) % 4] << ',' << rows[(n * 3 + c) % 4];
            else out << ",0,0";
        }
        out << '\n';
    }
    return root;
}

// A template whose copy removes itself at the end of the frame, so a firing run keeps a small scene.
Prefab selfRemoving(const char* name) {
    struct Vanish : Component {
        void onCreate() override { object().scene().remove(object()); }
    };
    return Prefab(name, [](Object& o) { o.add<Vanish>(); });
}

struct LoaderScene {
    fs::path root = writeChart();
    Engine engine;
    CSVLoader* loader = nullptr;

    LoaderScene() : engine(config(root)) {
        engine.registerScene("Song", [](Scene& s) {
            CSVLoader& l = s.createObject("Loader").add<CSVLoader>();
            l.MusicCube = selfRemoving("MusicCube");
            l.Flame = selfRemoving("Flame");
            l.FilePass = "charts/long.csv";
            l.TimeOut = 1;
        });
        engine.start("Song");
        loader = engine.scene().findFirst<CSVLoader>(true);
        engine.runFrame(1);   // onStart and the first step
    }
    ~LoaderScene() { fs::remove_all(root); }

    static EngineConfig config(const fs::path& root) {
        EngineConfig c;
        c.ticksPerSecond = 50;   // one fixed step per frame
        c.assetsRoot = root;
        return c;
    }
};

// Runs one frame (one step) per iteration after `prepare`, and reports allocations per step.
template <class Prepare>
void runSteps(benchmark::State& state, Prepare prepare, bool spawnsNothing) {
    LoaderScene scene;
    if (!scene.loader || scene.loader->csvDatas.size() != kRows) {
        state.SkipWithError("the chart did not load");
        return;
    }
    const long long before = gAllocations.load();
    for (auto _ : state) {
        prepare(*scene.loader);
        scene.engine.runFrame(1);
    }
    const long long allocations = gAllocations.load() - before;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["rows"] = kRows;
    if (spawnsNothing && allocations != 0) breakBudget(state, "a step that spawns nothing allocated");
}

// Half-way through the chart, the next row not yet due: the pass reads every row and fires none.
void BM_CsvStepMidChart(benchmark::State& state) {
    runSteps(
        state, [](CSVLoader& l) { l.Count = kRows / 2, l.TimeElapsed = static_cast<float>(l.Count) - 0.5f; }, true);
}
BENCHMARK(BM_CsvStepMidChart);

// Every row fired: the pass goes on over every row and matches none.
void BM_CsvStepFinished(benchmark::State& state) {
    runSteps(state, [](CSVLoader& l) { l.Count = kRows + 1, l.TimeElapsed = kRows + 100.0f; }, true);
}
BENCHMARK(BM_CsvStepFinished);

// One row (two to eight spawns) due at every step: what a note costs on top of the pass.
void BM_CsvStepFiringOneRow(benchmark::State& state) {
    runSteps(
        state, [](CSVLoader& l) { l.Count = kRows / 2, l.TimeElapsed = static_cast<float>(l.Count) - 0.01f; }, false);
}
BENCHMARK(BM_CsvStepFiringOneRow);

}  // namespace

CLEAVE_BENCHMARK_MAIN();
