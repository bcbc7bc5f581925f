// synth.h: a small song synthesiser: drums, bass, chords and a lead from plain oscillators and
// envelopes, with bright accents on given times (where the cubes reach the blade). No samples.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace songsynth {

struct SongSpec {
    double bpm = 120;                 // quarter notes per minute
    double gridOffsetSeconds = 0;     // time of beat 0 in the clip, a downbeat (beats repeat from there both ways)
    double lengthSeconds = 60;
    int keyRoot = 57;                 // MIDI note of the key's root (57 = A3)
    bool minor = true;
    std::vector<int> progression{0, 5, 3, 4};   // scale degrees of the chords, one a bar
    std::vector<double> accents;      // clip times of the notes that matter (cube arrivals)
    double endSeconds = -1;           // the groove stops on this beat and a last chord rings out; < 0: never
    std::uint32_t seed = 1;
    int style = 0;                    // 0 straight, 1 half-time, 2 four-on-the-floor
};

// 32 kHz keeps the clips small (the game resamples on load) and the build's music step quick.
constexpr int kSampleRate = 32000;

// Interleaved stereo floats at kSampleRate. With accents, the arrangement follows them: drums and bass
// build in before the first, a bar without any drops to pad and hats, and every one gets a bright pluck;
// the band's level changes by section (intro, builds and drops in blocks of eight bars, outro), and
// peaks stay under -1 dBFS.
std::vector<float> renderSong(const SongSpec& tune);

// The play's cut and miss; the UI's button, lock (a locked stage pressed) and unlock; the resume
// countdown's digits (3, 2, 1, each a step higher); the result's clear and fail stingers.
enum class Effect { Cut, Miss, Button, Lock, Unlock, Count3, Count2, Count1, Clear, Fail };
std::vector<float> renderEffect(Effect effect);

// A loop for the menus: `bars` bars (a multiple of the progression) of the tune's groove without
// accents, no count-in and no fade, so that it repeats without a seam. Peaks under -1 dBFS.
std::vector<float> renderLoop(const SongSpec& tune, int bars);

// 16-bit PCM WAV; false with a reason on failure. Written to a temporary file and renamed into place.
bool writeWav(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels, int rate,
              std::string& error);

}  // namespace songsynth
