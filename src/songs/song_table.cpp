/*
 * Holds the fixed table of built-in song scenes and answers lookups in it. Each row joins a scene
 * name to its runner or chart file, its beat length in seconds, its clip and the settings that
 * clip is made with. Rows of the same song share one settings constant, so its difficulties differ
 * in chart and clip but not in tempo or key. The data is constant, so lookups need no setup and no
 * order of calls.
 */
#include "songs/song_table.h"

#include <array>

namespace {

// Tempo in beats per minute -> seconds per beat, the chart unit.
constexpr float unit(int bpm) { return 60.0f / static_cast<float>(bpm); }

// The first number is the bpm, and the rows pass the same number to unit(): 120 here and unit(120)
// = 0.5 s per chart unit there. Change both together, or the cubes drift away from the beat of the
// generated clip.
constexpr SongSynthSettings kNewAge{120, 57, false, 0, 11};
constexpr SongSynthSettings kConcord{128, 60, true, 2, 23};
constexpr SongSynthSettings kShutter{100, 62, false, 1, 37};
constexpr SongSynthSettings kLoveThisBeat{110, 65, true, 2, 41};
constexpr SongSynthSettings kRise{132, 55, false, 0, 53};
constexpr SongSynthSettings kTryToFly{140, 64, false, 2, 67};
constexpr SongSynthSettings kBreakThrough{145, 59, false, 0, 71};
constexpr SongSynthSettings kReLoad{150, 62, true, 2, 83};
constexpr SongSynthSettings kGoWhen{160, 57, true, 0, 97};

constexpr float kDelay = 1.0f;

// The last field of each row is where the menus' preview starts: the loudest 12 s (a drop of the band)
// that starts between 15 % and 50 % of the clip, found once from the built clips.
const std::array<SongScene, 15> kSongs{{
    {"NewAge1", "New Age", ChartRunner::Easy1, "", unit(120), "music/new_age1.wav", kDelay, kNewAge, 51.5f},
    {"NewAge2", "New Age", ChartRunner::Normal1, "", unit(120), "music/new_age2.wav", kDelay, kNewAge, 20.5f},
    {"Concord1", "Concord", ChartRunner::Easy2Pair, "", unit(128), "music/concord1.wav", kDelay, kConcord, 48.75f},
    {"Concord2", "Concord", ChartRunner::Normal2, "", unit(128), "music/concord2.wav", kDelay, kConcord, 48.75f},
    {"Shutter1", "Shutter", ChartRunner::Csv, "charts/shutter1.csv", unit(100), "music/shutter1.wav", kDelay, kShutter,
     26.0f},
    {"Shutter2", "Shutter", ChartRunner::Csv, "charts/shutter2.csv", unit(100), "music/shutter2.wav", kDelay, kShutter,
     26.5f},
    {"LoveThisBeat1", "Love This Beat", ChartRunner::Csv, "charts/love_this_beat1.csv", unit(110),
     "music/love_this_beat1.wav", kDelay, kLoveThisBeat, 24.25f},
    {"LoveThisBeat2", "Love This Beat", ChartRunner::Csv, "charts/love_this_beat2.csv", unit(110),
     "music/love_this_beat2.wav", kDelay, kLoveThisBeat, 22.5f},
    {"RiseToTheChallenge1", "Rise To The Challenge", ChartRunner::Csv, "charts/rise_to_the_challenge1.csv", unit(132),
     "music/rise_to_the_challenge1.wav", kDelay, kRise, 18.25f},
    {"RiseToTheChallenge2", "Rise To The Challenge", ChartRunner::Csv, "charts/rise_to_the_challenge2.csv", unit(132),
     "music/rise_to_the_challenge2.wav", kDelay, kRise, 18.25f},
    {"TryToFly1", "Try To Fly", ChartRunner::Csv, "charts/try_to_fly1.csv", unit(140), "music/try_to_fly1.wav", kDelay,
     kTryToFly, 21.75f},
    {"TryToFly2", "Try To Fly", ChartRunner::Hard2Pair, "", unit(140), "music/try_to_fly2.wav", kDelay, kTryToFly,
     43.75f},
    {"EffectiveBreakThrough1", "Effective Break Through", ChartRunner::Csv, "charts/effective_break_through1.csv",
     unit(145), "music/effective_break_through1.wav", kDelay, kBreakThrough, 16.75f},
    {"ReLoad1", "ReLoad", ChartRunner::Csv, "charts/reload1.csv", unit(150), "music/reload1.wav", kDelay, kReLoad,
     17.0f},
    {"GoWhen1", "Go When", ChartRunner::Csv, "charts/go_when1.csv", unit(160), "music/go_when1.wav", kDelay, kGoWhen,
     15.5f},
}};

}  // namespace

std::span<const SongScene> songScenes() { return kSongs; }

// Names must match exactly, case included; an unknown one gives std::nullopt. The returned copy's
// string views point at literals, so they stay valid.
std::optional<SongScene> songScene(std::string_view scene) {
    for (const SongScene& s : kSongs)
        if (s.scene == scene) return s;
    return std::nullopt;
}

// The first nine titles repeat the song titles of kSongs in table order, so a renamed song must be
// changed in both places.
std::string_view songArtTitle(int k) {
    static constexpr std::array<std::string_view, 10> titles{
        "New Age", "Concord", "Shutter", "Love This Beat", "Rise To The Challenge",
        "Try To Fly", "Effective Break Through", "ReLoad", "Go When", "Bonus Track"};
    // Checked before the cast, because k = 0 would turn into a huge index. 1 gives "New Age", 10
    // "Bonus Track", 0 and 11 an empty view.
    if (k < 1 || k > 10) return {};
    return titles[static_cast<std::size_t>(k - 1)];
}
