// song_table.h: every song scene of the game and what it plays: its chart (a built-in runner or a chart
// file), the length of a chart unit, its music and the music's start delay, and how the music is made.
// The stage table (stage/stage_table.h) names the scenes; this table fills them.
#pragma once
#include <optional>
#include <span>
#include <string_view>

enum class ChartRunner {
    Easy1,        // E1
    Normal1,      // N1
    Easy2Pair,    // E2: Easy2 + Easy2Flame
    Normal2,      // N2
    Hard2Pair,    // H2: Hard2 + Hard2Flame
    Csv,          // CSVLoader on `chartFile`
};

struct SongSynthSettings {
    int bpm;          // the song's tempo: a chart unit is one beat
    int keyRoot;      // MIDI note of the key's root
    bool major;
    int style;        // 0 straight, 1 half-time, 2 four-on-the-floor
    unsigned seed;
};

struct SongScene {
    std::string_view scene;        // "NewAge1"
    std::string_view title;        // the song's name as players see it
    ChartRunner runner;
    std::string_view chartFile;    // under the assets root, for ChartRunner::Csv
    float timeOut;                 // seconds per chart unit (one beat of the song)
    std::string_view music;        // the scene's own clip under the assets root (WAV, or OGG if you drop one in)
    float musicDelay;              // BGM start delay in seconds
    SongSynthSettings synth;       // how tools/songsynth makes the clip at build time
    float previewStart;   // seconds into the clip where the menus' preview of it starts (its chorus)
};

std::span<const SongScene> songScenes();
std::optional<SongScene> songScene(std::string_view scene);

// A cube travels from its spawn depth 70 to the blade plane 55 in this many seconds: it moves from its
// first fixed step on at 5.05 units a second, 0.101 a step, and crosses z = 55 after 148.5 steps.
inline constexpr float kCubeTravelSeconds = 148.5f * 0.02f;
// The music's accents, and the pulse of a cube's ring, come this long before the cube's centre reaches
// the blade plane: a swipe released on the accent has the blade waiting for the cube, and one released
// up to 0.16 s late still cuts it (docs/timing.md has the measured window).
inline constexpr float kAccentLeadSeconds = 0.12f;
// The last cube's arrival plus this margin is the least length of a song's clip: the stage ends after
// every cube is resolved.
inline constexpr float kMusicTailSeconds = 4.0f;

// The title of song art picture k (1 … 10): the stages' songs, and a tenth for the locked bonus slot.
std::string_view songArtTitle(int k);
