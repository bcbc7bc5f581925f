// song_clips.h: the clips of the song table as songsynth makes them at build time. For each distinct
// music clip: the scenes that play it, the clip times at which their cubes reach the blade (the
// accents), the beat grid laid under them and the clip's length.
//
// Timing, as the game runs it: a runner adds 0.02 s (one fixed step) to its clock each step and fires
// an entry (or CSV row) k in the first step at which the clock has reached timeOut × k; the cube then
// reaches the blade plane kCubeTravelSeconds later. The music starts musicDelay seconds after the
// scene, so in the clip's own time an arrival lies musicDelay earlier; its accent comes
// kAccentLeadSeconds before it, where a swipe released on the beat has the blade waiting.
#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "songs/song_table.h"
#include "stage/chart.h"
#include "stage/csv_chart.h"
#include "synth.h"

namespace songsynth {

struct Arrival {
    double dueSeconds;     // timeOut × k: when the chart asks for the row
    double sceneSeconds;   // when its cubes reach the blade, from the scene's start
};

// One arrival per entry or row that fires, in firing order; a chord is one arrival. Hard2 fires per
// frame, which these fixed-step times match to within a step.
std::vector<Arrival> chartArrivals(const Chart& chart, float timeOut);
std::vector<Arrival> csvArrivals(const CsvChart& chart, float timeOut);

struct SceneArrivals {
    std::vector<Arrival> arrivals;
    std::string problem;   // the loader's line when the chart file loses rows or cannot be read
};
// The scene's chart (built in, or its file under `assets`), fired as its runner fires it.
SceneArrivals sceneArrivals(const SongScene& scene, const std::filesystem::path& assets);

struct ClipPlan {
    std::string music;                 // "music/shutter.wav", under the assets folder
    std::vector<std::string> scenes;   // every scene that plays it, in table order
    SongSpec tune;                     // tempo, key, style and seed from the table; accents, grid, end, length
};

struct ClipPlans {
    std::vector<ClipPlan> clips;         // in table order of first use
    std::vector<std::string> warnings;   // charts that lose rows: the clip follows what plays
    std::vector<std::string> errors;     // the table itself is inconsistent
};

// The accents of a clip are its scene's arrivals (each scene has its own clip), less the accent lead, in
// clip time; its length covers the
// last arrival of every scene plus kMusicTailSeconds of scene time; its beat 0 is a downbeat laid where
// the arrivals fall (they lag the exact beat by under a step), on the beat of the final arrival, where
// the groove stops and the last chord rings out.
ClipPlans planClips(std::span<const SongScene> scenes, const std::filesystem::path& assets);

// The tutorial's song, "music/tutorial.wav": its accents on the tutorial chart's six arrivals (the
// scene's unit is 1 s and its music starts with the scene), long enough for its 22 s.
ClipPlan tutorialClip();

}  // namespace songsynth
