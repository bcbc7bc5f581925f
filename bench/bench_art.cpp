// bench_art: making every generated picture of the game from nothing (the cost the first menu pays,
// fonts already loaded), and each picture on its own, so a slow one stands out. The whole set should
// take well under a second in an optimised build.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "platform/paint/typeface.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/art_catalogue.h"

namespace {

void BM_AllPictures(benchmark::State& state) {
    const auto catalogue = Art::artCatalogue();
    Art::Typeface::bold();
    Art::Typeface::regular();
    std::size_t pixels = 0;
    for (auto _ : state) {
        Art::clearArtCache();
        pixels = 0;
        for (const auto& entry : catalogue) {
            auto picture = entry.picture();
            pixels += static_cast<std::size_t>(picture->width()) * static_cast<std::size_t>(picture->height());
        }
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["pictures"] = static_cast<double>(catalogue.size());
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_AllPictures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OnePicture(benchmark::State& state) {
    const auto catalogue = Art::artCatalogue();
    const auto& entry = catalogue[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(entry.name);
    for (auto _ : state) {
        Art::clearArtCache();
        benchmark::DoNotOptimize(entry.picture()->pixels().data());   // the first read paints it
    }
}
BENCHMARK(BM_OnePicture)->DenseRange(0, static_cast<int>(Art::artCatalogue().size()) - 1)->Unit(benchmark::kMillisecond);

// Cached: what every later request costs.
void BM_CachedPicture(benchmark::State& state) {
    const auto catalogue = Art::artCatalogue();
    catalogue.front().picture();
    for (auto _ : state) benchmark::DoNotOptimize(catalogue.front().picture());
}
BENCHMARK(BM_CachedPicture);

}  // namespace

BENCHMARK_MAIN();
