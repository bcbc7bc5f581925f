// bench_preview: what opening the difficulty select costs the main thread now that it starts a song's
// preview. SceneOpen/LevelSelect times the frame that builds the screen and its first frame, as a
// window runs them (a mixer, no simulated output, so the preview's clip is not waited for); beside it,
// PreviewClip/Excerpt is the whole making of the preview's clip (on its own thread in the game) and
// PreviewClip/WholeSong what decoding the whole song on load would cost instead.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "budget.h"
#include "menus/button_controller.h"
#include "menus/song_preview.h"
#include "platform/app/runner.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "scenes/art/art_cache.h"
#include "scenes/game.h"
#include "songs/song_table.h"

namespace fs = std::filesystem;

namespace {

fs::path builtAssets() { return defaultAssetsRoot().parent_path().parent_path() / "assets"; }

void BM_LevelSelectOpen(benchmark::State& state) {
    Log::startCapture();
    EngineConfig config;
    config.assetsRoot = builtAssets();
    Engine engine(config);
    Mixer::install(engine);
    cleaveGame().registerScenes(engine);
    engine.start("MusicSelect");
    ButtonController::ButtonName = "Stage1";
    for (auto _ : state) {
        engine.loadScene("LevelSelect");
        engine.runFrame(1);   // built at its end
        engine.runFrame(1);   // the screen's first frame
        state.PauseTiming();
        if (!SongPreview::playing(engine.scene())) breakBudget(state, "the difficulty select started no preview");
        engine.loadScene("MusicSelect");
        // Until the preview has faded out and gone (its clip made by then too).
        for (int i = 0; i < 40; ++i) engine.runFrame(1);
        Art::clearArtCache();
        state.ResumeTiming();
    }
    Log::stopCapture();
}

void BM_PreviewExcerpt(benchmark::State& state) {
    const SongScene song = *songScene("NewAge1");
    for (auto _ : state) {
        const ExcerptLoad load = AudioClip::loadExcerpt(std::string(song.music), builtAssets(),
                                                        {song.previewStart, SongPreview::kSeconds, 1});
        benchmark::DoNotOptimize(load.clip->samples().data());   // every frame of it decoded
    }
}

void BM_WholeSongDecode(benchmark::State& state) {
    const SongScene song = *songScene("NewAge1");
    for (auto _ : state) {
        const AudioClipPtr clip = AudioClip::load(std::string(song.music), builtAssets());
        benchmark::DoNotOptimize(clip->samples().data());
    }
}

// A fixed count: each opening also waits, untimed, for its preview's clip and fade (~0.1 s), so a
// minimum timed duration would take minutes.
BENCHMARK(BM_LevelSelectOpen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40)
    ->Name("SceneOpen/LevelSelect");
BENCHMARK(BM_PreviewExcerpt)->Unit(benchmark::kMillisecond)->UseRealTime()->Name("PreviewClip/Excerpt");
BENCHMARK(BM_WholeSongDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Name("PreviewClip/WholeSong");

}   // namespace

CLEAVE_BENCHMARK_MAIN();
