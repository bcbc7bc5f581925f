#include "song_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/store/text_resources.h"
#include "stage/chart_runner_core.h"
#include "stage/chart_tables.h"

namespace songsynth {
namespace {

// A chart longer than this is not a song; it only bounds the walk over the steps.
constexpr double kLongestChartSeconds = 3600;

double stepSeconds(long step) { return static_cast<double>(step) * Engine::kFixedStep; }

double arrivalOf(long step) { return stepSeconds(step) + kCubeTravelSeconds; }

bool sameSynth(const SongSynthSettings& a, const SongSynthSettings& b) {
    return a.bpm == b.bpm && a.keyRoot == b.keyRoot && a.major == b.major && a.style == b.style && a.seed == b.seed;
}

}  // namespace

std::vector<Arrival> chartArrivals(const Chart& chart, float timeOut) {
    std::vector<Arrival> out;
    float elapsed = 0, count = 1;
    const long lastStep = static_cast<long>(kLongestChartSeconds / Engine::kFixedStep);
    // The runners' own rule, step by step: the clock grows in float as theirs does.
    for (long step = 1; step <= lastStep && count <= static_cast<float>(chart.entries.size()); ++step) {
        elapsed += Engine::kFixedStep;
        ChartRunnerCore::fireDue(chart, timeOut, elapsed, count, [&](const ChartEntry& e, int) {
            out.push_back({static_cast<double>(timeOut * static_cast<float>(e.k)), arrivalOf(step)});
        });
    }
    return out;
}

std::vector<Arrival> csvArrivals(const CsvChart& chart, float timeOut) {
    std::vector<Arrival> out;
    const int playable = analyzeCsvChart(chart).playableRows;
    float elapsed = 0;
    std::int32_t count = 1;
    const long lastStep = static_cast<long>(kLongestChartSeconds / Engine::kFixedStep);
    // CSVLoader's pass, step by step: every row in file order that is due and whose num is Count.
    for (long step = 1; step <= lastStep && count <= playable; ++step) {
        elapsed += Engine::kFixedStep;
        for (const CsvRow& row : chart.rows) {
            if (!(elapsed >= timeOut * row.timing) || row.num != static_cast<float>(count)) continue;
            out.push_back({static_cast<double>(timeOut * row.timing), arrivalOf(step)});
            ++count;
        }
    }
    return out;
}

SceneArrivals sceneArrivals(const SongScene& scene, const std::filesystem::path& assets) {
    SceneArrivals out;
    switch (scene.runner) {
        case ChartRunner::Easy1: out.arrivals = chartArrivals(chart(ChartId::E1), scene.timeOut); break;
        case ChartRunner::Normal1: out.arrivals = chartArrivals(chart(ChartId::N1), scene.timeOut); break;
        case ChartRunner::Easy2Pair: out.arrivals = chartArrivals(chart(ChartId::E2), scene.timeOut); break;
        case ChartRunner::Normal2: out.arrivals = chartArrivals(chart(ChartId::N2), scene.timeOut); break;
        case ChartRunner::Hard2Pair: out.arrivals = chartArrivals(chart(ChartId::H2), scene.timeOut); break;
        case ChartRunner::Csv: {
            const std::string file(scene.chartFile);
            const TextLoad load = TextResources(assets).load(file);
            if (!load.ok()) {
                out.problem = "csv: " + file + ": " + load.message + "; the stage plays without notes";
                break;
            }
            const CsvChart parsed = parseCsvChart(load.text);
            if (parsed.malformed) out.problem = csvMalformedMessage(file, *parsed.malformed);
            const std::string loss = csvLossWarning(file, analyzeCsvChart(parsed));
            if (!loss.empty()) out.problem += (out.problem.empty() ? "" : "\n") + loss;
            out.arrivals = csvArrivals(parsed, scene.timeOut);
            break;
        }
    }
    return out;
}

ClipPlans planClips(std::span<const SongScene> scenes, const std::filesystem::path& assets) {
    ClipPlans plans;
    std::vector<const SongScene*> firsts;   // the scene that named each clip first
    std::vector<std::vector<double>> clipLags;   // how far each arrival trails its exact time
    for (const SongScene& scene : scenes) {
        const SceneArrivals a = sceneArrivals(scene, assets);
        if (!a.problem.empty()) plans.warnings.push_back(std::string(scene.scene) + ": " + a.problem);
        auto it = std::find_if(plans.clips.begin(), plans.clips.end(),
                               [&](const ClipPlan& c) { return c.music == scene.music; });
        if (it == plans.clips.end()) {
            ClipPlan clip;
            clip.music = std::string(scene.music);
            clip.tune.bpm = scene.synth.bpm;
            clip.tune.keyRoot = scene.synth.keyRoot;
            clip.tune.minor = !scene.synth.major;
            clip.tune.style = scene.synth.style;
            clip.tune.seed = scene.synth.seed;
            clip.tune.lengthSeconds = 0;
            plans.clips.push_back(clip);
            firsts.push_back(&scene);
            clipLags.emplace_back();
            it = plans.clips.end() - 1;
        }
        const std::size_t index = static_cast<std::size_t>(it - plans.clips.begin());
        if (!sameSynth(firsts[index]->synth, scene.synth))
            plans.errors.push_back(std::string(scene.scene) + " and " + std::string(firsts[index]->scene) +
                                   " share " + it->music + " but not its synth settings");
        it->scenes.emplace_back(scene.scene);
        for (const Arrival& arrival : a.arrivals) {
            it->tune.accents.push_back(arrival.sceneSeconds - scene.musicDelay - kAccentLeadSeconds);
            clipLags[index].push_back(arrival.sceneSeconds - (arrival.dueSeconds + kCubeTravelSeconds));
        }
        // The stage ends when the scene's clock passes the clip's length.
        const double last = a.arrivals.empty() ? 0.0 : a.arrivals.back().sceneSeconds;
        it->tune.lengthSeconds = std::max(it->tune.lengthSeconds, last + kMusicTailSeconds);
    }

    for (std::size_t i = 0; i < plans.clips.size(); ++i) {
        SongSpec& tune = plans.clips[i].tune;
        std::sort(tune.accents.begin(), tune.accents.end());
        tune.accents.erase(std::unique(tune.accents.begin(), tune.accents.end()), tune.accents.end());
        if (tune.accents.empty()) {
            tune.lengthSeconds = std::max(tune.lengthSeconds, 60.0);
            continue;
        }
        // A chart unit is one beat, so chart time 0 is a beat; the arrivals trail the exact beat by up
        // to a step (a row fires in the first step at or after its time), so the grid goes where they
        // fall on average. Rows that fire later still (listed out of order) are left out of the mean.
        const SongScene& first = *firsts[i];
        double lag = 0;
        int lags = 0;
        for (const double l : clipLags[i])
            if (l >= 0 && l < 2 * Engine::kFixedStep) lag += l, ++lags;
        const double zero = kCubeTravelSeconds - kAccentLeadSeconds - first.musicDelay + (lags ? lag / lags : 0.0);
        const double beat = 60.0 / tune.bpm;
        const double lastBeat = std::round((tune.accents.back() - zero) / beat);
        tune.gridOffsetSeconds = zero + lastBeat * beat;   // a downbeat: the final chord's
        tune.endSeconds = tune.accents.back();
    }
    return plans;
}

ClipPlan tutorialClip() {
    ClipPlan plan;
    plan.music = "music/tutorial.wav";
    plan.scenes = {"Tutorial"};
    SongSpec& tune = plan.tune;
    tune.bpm = 120;
    tune.keyRoot = 60;
    tune.minor = false;
    tune.progression = {0, 4, 5, 3};
    tune.seed = 5;
    tune.style = 0;
    for (const Arrival& a : chartArrivals(chart(ChartId::Tutorial), 1.0f))
        tune.accents.push_back(a.sceneSeconds - kAccentLeadSeconds);
    // The first accent on a downbeat, the beats repeating from there both ways.
    tune.gridOffsetSeconds = tune.accents.empty() ? 0 : tune.accents.front();
    tune.lengthSeconds = 23;   // the scene leaves for the first song at 22 s
    return plan;
}

}  // namespace songsynth
