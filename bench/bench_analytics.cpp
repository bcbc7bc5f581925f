// The analytics call as the game makes it (OrvoAnalyticsUtility::TrackEvent: checks, the row committed
// to analytics.sqlite3, the log line): one stored event, one refused before it reaches the store (bad
// data, or the rate limit), and the result screen's five "Progress" events of one frame. The run's
// clock is injected and moves 0.6 s per stored event, so a hundred events span a full minute and the
// rate limit never turns the stored cases into refusals (stored_per_event = 1 shows it).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <sqlite3.h>

#include "orvo/orvo_analytics_utility.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/services/analytics_service.h"
#include "platform/store/analytics_store.h"

namespace fs = std::filesystem;
using Orvo::OrvoAnalyticsUtility;

namespace {

constexpr double kSecondsPerEvent = 0.6;

// An engine holding nothing but the analytics service, on a fresh store in a folder of its own.
struct AnalyticsRig {
    fs::path dir;
    double now = 0;
    double step = kSecondsPerEvent;
    std::unique_ptr<Engine> engine;
    AnalyticsService* service = nullptr;

    explicit AnalyticsRig(const char* name) {
        dir = fs::temp_directory_path() / ("cleave_bench_analytics_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        Log::toFile("/dev/null");   // the lines are part of the cost; where they go is not
        engine = std::make_unique<Engine>();
        service = &engine->addModule<AnalyticsService>(dir / analyticsFileName, [this] { return now += step; });
    }
    ~AnalyticsRig() {
        engine.reset();
        Log::toStderr();
        fs::remove_all(dir);
    }
    // The rows in the store, read with a connection of its own.
    double rows() const {
        sqlite3* db = nullptr;
        double count = -1;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2((dir / analyticsFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM events", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return count;
    }
};

void BM_TrackEventStored(benchmark::State& state) {
    AnalyticsRig rig("stored");
    for (auto _ : state) OrvoAnalyticsUtility::TrackEvent("Progress", "Score", 3000.0f);
    // 1: every event was stored, the rate limit never stepped in.
    state.counters["stored_per_event"] = rig.rows() / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackEventStored);

// 0: invalid data (a line break in the name); 1: the 101st event of a minute (the clock stands still).
void BM_TrackEventRefused(benchmark::State& state) {
    AnalyticsRig rig("refused");
    const bool rateLimited = state.range(0) == 1;
    if (rateLimited) {
        rig.step = 0;
        for (int i = 0; i < 100; ++i) rig.service->customEvent("Fill");
    }
    for (auto _ : state) {
        if (rateLimited)
            OrvoAnalyticsUtility::TrackEvent("Progress", "Score", 3000.0f);
        else
            OrvoAnalyticsUtility::TrackEvent("Pro\ngress", "Score", 3000.0f);
    }
    state.SetLabel(rateLimited ? "TooManyRequests" : "InvalidData");
    state.counters["stored"] = rig.rows() - (rateLimited ? 100 : 0);   // 0: nothing reached the store
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrackEventRefused)->Arg(0)->Arg(1);

// What the result screen sends in the frame it is built: five events of one parameter each.
void BM_ResultScreenProgressEvents(benchmark::State& state) {
    AnalyticsRig rig("progress");
    for (auto _ : state) {
        OrvoAnalyticsUtility::TrackEvent("Progress", "Stage", "NewAge1");
        OrvoAnalyticsUtility::TrackEvent("Progress", "Score", 2550.0f);
        OrvoAnalyticsUtility::TrackEvent("Progress", "Combo", 12);
        OrvoAnalyticsUtility::TrackEvent("Progress", "Miss", 1);
        OrvoAnalyticsUtility::TrackEvent("Progress", "Clear", 1);
    }
    state.counters["stored_per_event"] = rig.rows() / static_cast<double>(state.iterations() * 5);
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_ResultScreenProgressEvents);

}  // namespace

BENCHMARK_MAIN();
