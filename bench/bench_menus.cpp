// bench_menus: an idle title frame whose FirstStart writes its flag and saves the store every frame,
// against the same frame without it (heap allocations per frame from a counting allocator, and the
// store's file checked untouched), and Pauser::Pause() over 1,000 pausers that each have two children,
// with the log's 1,000 lines written out and with them kept in memory.
#include <benchmark/benchmark.h>

#include "budget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "menus/first_start.h"
#include "menus/pauser.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/store/prefs_store.h"

#include "counting_allocator.h"

namespace {

namespace fs = std::filesystem;

std::int64_t modifiedNanoseconds(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A title scene on a real store file; the first frame raises the flag and saves once.
struct TitleScene {
    fs::path dir = fs::temp_directory_path() / ("cleave_bench_menus_" + std::to_string(::getpid()));
    Engine engine;

    explicit TitleScene(bool withFirstStart) : engine(EngineConfig{}) {
        fs::remove_all(dir);
        engine.setPrefs(PrefsStore::open(dir / prefsFileName));
        engine.registerScene("Title", [withFirstStart](Scene& s) {
            s.createObject("Background");
            if (withFirstStart) s.createObject("FirstStart").add<FirstStart>();
        });
        engine.start("Title");
        engine.runFrame(1);
    }
    ~TitleScene() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void idleTitleFrame(benchmark::State& state, bool withFirstStart) {
    Log::toFile("/dev/null");   // the first frame's one line
    TitleScene title(withFirstStart);
    const fs::path file = title.dir / prefsFileName;
    const std::int64_t written = modifiedNanoseconds(file);
    const long long before = gAllocations.load();
    for (auto _ : state) title.engine.runFrame(1);
    const long long allocations = gAllocations.load() - before;
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (modifiedNanoseconds(file) != written) breakBudget(state, "an idle frame wrote the store's file");
    if (allocations != 0) breakBudget(state, "an idle frame allocated");
    Log::toStderr();
}

void BM_TitleFrame_Empty(benchmark::State& state) { idleTitleFrame(state, false); }
void BM_TitleFrame_FirstStartWritesAndSaves(benchmark::State& state) { idleTitleFrame(state, true); }
BENCHMARK(BM_TitleFrame_Empty);
BENCHMARK(BM_TitleFrame_FirstStartWritesAndSaves);

// A game component for the pausers' objects and their children to switch.
class Spinner : public Component {
protected:
    void onFrame() override {}
};

// `toDevNull`: the log's lines are written (and flushed) to /dev/null, as a run writes its log; else
// they are captured in memory and dropped between iterations, leaving the pausers' own work.
void pauserPause(benchmark::State& state, bool toDevNull) {
    const int pausers = static_cast<int>(state.range(0));
    if (toDevNull) Log::toFile("/dev/null");
    else Log::startCapture();
    Engine engine{EngineConfig{}};
    engine.registerScene("Stage", [pausers](Scene& s) {
        for (int i = 0; i < pausers; ++i) {
            Object& o = s.createObject("Frozen" + std::to_string(i));
            o.add<Spinner>();
            o.add<Pauser>();
            for (int c = 0; c < 2; ++c) s.createObject("Part", &o).add<Spinner>();
        }
    });
    Pauser::targets.clear();
    engine.start("Stage");
    engine.runFrame(1);   // the pausers register in their start step
    for (auto _ : state) {
        Pauser::Pause();
        state.PauseTiming();
        Pauser::Resume();
        if (!toDevNull) {
            Log::stopCapture();
            Log::startCapture();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pausers);
    if (Pauser::targets.size() != static_cast<std::size_t>(pausers)) state.SkipWithError("not every pauser registered");
    if (toDevNull) Log::toStderr();
    else Log::stopCapture();
}

void BM_PauserPause_LogWritten(benchmark::State& state) { pauserPause(state, true); }
void BM_PauserPause_LogCaptured(benchmark::State& state) { pauserPause(state, false); }
BENCHMARK(BM_PauserPause_LogWritten)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PauserPause_LogCaptured)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

CLEAVE_BENCHMARK_MAIN();
