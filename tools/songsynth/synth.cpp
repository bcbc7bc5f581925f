#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <climits>

namespace songsynth {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Section levels of the band (the intro -6 dB, a build -4.4 dB, the outro -3 dB against a drop) and
// the output's ceiling, -1 dBFS.
constexpr double kIntroGain = 0.5, kBuildGain = 0.6, kOutroGain = 0.7;
constexpr double kCeiling = 0.891;

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

struct Mix {
    std::vector<float> l, r;
    explicit Mix(std::size_t frames) : l(frames, 0.f), r(frames, 0.f) {}
    std::size_t frames() const { return l.size(); }
    void add(std::size_t i, double v, double pan) {   // pan -1 left … 1 right
        if (i >= l.size()) return;
        l[i] += static_cast<float>(v * std::sqrt(0.5 * (1 - pan)));
        r[i] += static_cast<float>(v * std::sqrt(0.5 * (1 + pan)));
    }
};

// A note with an attack/decay/release envelope and a simple oscillator blend.
struct Voice {
    double hz;
    double seconds;
    double gain;
    double attack = 0.005, decay = 0.2, sustain = 0.6, release = 0.1;
    double square = 0;     // 0 sine/triangle-ish … 1 square
    double detune = 0;     // cents, for a wider saw
    double pan = 0;
    double brightness = 0.5;
};

double envelope(const Voice& v, double t) {
    if (t < v.attack) return t / v.attack;
    if (t < v.attack + v.decay) return 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
    if (t < v.seconds) return v.sustain;
    const double rt = t - v.seconds;
    return rt < v.release ? v.sustain * (1 - rt / v.release) : 0;
}

void playVoice(Mix& mix, double start, const Voice& v) {
    const std::size_t from = static_cast<std::size_t>(std::max(0.0, start) * kSampleRate);
    const std::size_t n = static_cast<std::size_t>((v.seconds + v.release) * kSampleRate);
    const double hz2 = v.hz * std::pow(2.0, v.detune / 1200.0);
    double lp = 0;
    const double a = std::clamp(v.brightness, 0.02, 1.0);
    for (std::size_t k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / kSampleRate;
        const double p1 = std::fmod(v.hz * t, 1.0), p2 = std::fmod(hz2 * t, 1.0);
        const double sine = std::sin(2 * kPi * p1);
        const double sq = (p1 < 0.5 ? 1.0 : -1.0) * 0.5 + (p2 < 0.5 ? 0.5 : -0.5);
        double s = sine * (1 - v.square) + sq * v.square;
        lp += a * (s - lp);   // one-pole low-pass for the tone colour
        mix.add(from + k, lp * envelope(v, t) * v.gain, v.pan);
    }
}

void kick(Mix& mix, double start, double gain) {
    const std::size_t from = static_cast<std::size_t>(std::max(0.0, start) * kSampleRate);
    double phase = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(0.35 * kSampleRate); ++k) {
        const double t = static_cast<double>(k) / kSampleRate;
        const double hz = 45 + 110 * std::exp(-t * 30);
        phase += hz / kSampleRate;
        mix.add(from + k, std::sin(2 * kPi * phase) * std::exp(-t * 9) * gain, 0);
    }
}

void noiseHit(Mix& mix, std::mt19937& rng, double start, double seconds, double decay, double gain, double tone,
              double pan, double highpass) {
    std::uniform_real_distribution<double> u(-1, 1);
    const std::size_t from = static_cast<std::size_t>(std::max(0.0, start) * kSampleRate);
    double lp = 0, prev = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(seconds * kSampleRate); ++k) {
        const double t = static_cast<double>(k) / kSampleRate;
        double s = u(rng);
        lp += 0.35 * (s - lp);
        double hp = highpass > 0 ? s - prev : lp;   // crude high-pass for hats
        prev = s;
        const double body = tone > 0 ? std::sin(2 * kPi * tone * t) * 0.5 : 0;
        mix.add(from + k, (hp + body) * std::exp(-t * decay) * gain, pan);
    }
}

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

int degreeNote(const SongSpec& s, int degree) {
    const int* scale = s.minor ? kMinor : kMajor;
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = ((degree % 7) + 7) % 7;
    return s.keyRoot + 12 * octave + scale[d];
}

long floorDiv(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
long floorMod(long a, long b) { return a - floorDiv(a, b) * b; }

enum class BarKind { Intro, Break, Full };

// The end of a song: a last hit and the key's chord, left to ring out.
void lastChord(Mix& mix, std::mt19937& rng, const SongSpec& s, double t) {
    kick(mix, t, 0.6);
    noiseHit(mix, rng, t, 2.5, 2.2, 0.1, 0, 0.2, 1);   // a crash
    playVoice(mix, t, Voice{midiHz(degreeNote(s, 0) - 24), 1.2, 0.34, 0.004, 0.4, 0.6, 1.5, 0.3, 0, 0, 0.12});
    const int degrees[4] = {0, 2, 4, 7};   // root, third, fifth and the octave
    for (int k = 0; k < 4; ++k) {
        const int note = degreeNote(s, degrees[k]);
        playVoice(mix, t, Voice{midiHz(note), 1.5, 0.07, 0.01, 0.6, 0.6, 1.8, 0.5, 7, -0.45 + 0.3 * k, 0.1});
        playVoice(mix, t, Voice{midiHz(note + 12), 0.2, 0.05, 0.002, 0.2, 0.3, 0.6, 0.6, 5, 0.45 - 0.3 * k, 0.4});
    }
}

}  // namespace

std::vector<float> renderSong(const SongSpec& s) {
    const std::size_t frames = static_cast<std::size_t>(s.lengthSeconds * kSampleRate);
    Mix mix(frames);
    std::mt19937 rng(s.seed);
    const double beat = 60.0 / s.bpm;
    const double bar = 4 * beat;
    const bool ending = s.endSeconds >= 0;
    const long progression = static_cast<long>(s.progression.size());
    auto barOf = [&](double t) { return static_cast<long>(std::floor((t - s.gridOffsetSeconds) / bar + 1e-9)); };
    auto degreeOfBar = [&](long barIndex) {
        return s.progression[static_cast<std::size_t>(floorMod(barIndex, progression))];
    };
    std::vector<long> accentBars;
    for (double a : s.accents) accentBars.push_back(barOf(a));
    std::sort(accentBars.begin(), accentBars.end());
    accentBars.erase(std::unique(accentBars.begin(), accentBars.end()), accentBars.end());
    // The arrangement follows the chart: before the first cube the band counts in, a bar without a
    // cube is a break, and everything else plays in full.
    auto kindOf = [&](long barIndex) {
        if (accentBars.empty() || barIndex > accentBars.back()) return BarKind::Full;
        if (barIndex < accentBars.front()) return BarKind::Intro;
        return std::binary_search(accentBars.begin(), accentBars.end(), barIndex) ? BarKind::Full : BarKind::Break;
    };
    const long lastIntroBar = accentBars.empty() ? LONG_MIN : accentBars.front() - 1;
    const double fadeIn = 2 * beat;

    // Beat n lies at gridOffsetSeconds + n beats and beat 0 is a downbeat: from the first beat in the clip on.
    for (long n = static_cast<long>(std::ceil(-s.gridOffsetSeconds / beat - 1e-9));; ++n) {
        const double t = s.gridOffsetSeconds + static_cast<double>(n) * beat;
        if (t >= s.lengthSeconds) break;
        if (ending && t >= s.endSeconds - beat / 2) {
            lastChord(mix, rng, s, t);
            break;
        }
        const int inBar = static_cast<int>(floorMod(n, 4));
        const long barIndex = floorDiv(n, 4);
        const int chordDegree = degreeOfBar(barIndex);
        const BarKind kind = kindOf(barIndex);
        const double soft = t < fadeIn ? 0.3 : 1.0;
        // Drums.
        if (kind == BarKind::Full) {
            const bool kickHere = s.style == 2 || inBar == 0 || (s.style == 0 && inBar == 2);
            if (kickHere) kick(mix, t, 0.55 * soft);
            if ((s.style == 1 && inBar == 2) || (s.style != 1 && (inBar == 1 || inBar == 3)))
                noiseHit(mix, rng, t, 0.18, 18, 0.22 * soft, 190, 0.1, 0);
        } else if (kind == BarKind::Intro) {
            if (inBar == 0) kick(mix, t, 0.45 * soft);
            if (barIndex == lastIntroBar)   // a fill into the first cube
                noiseHit(mix, rng, t, 0.16, 20, (0.08 + 0.04 * inBar) * soft, 190, 0.1, 0);
        }
        for (int e = 0; e < 2; ++e)
            noiseHit(mix, rng, t + e * beat / 2, 0.05, 70, (e ? 0.05 : 0.08) * soft * (kind == BarKind::Break ? 0.7 : 1),
                     0, -0.3, 1);
        // Bass: root on every beat, fifth on the off-beat of beat 3; a held root through a break.
        const int root = degreeNote(s, chordDegree) - 24;
        if (kind == BarKind::Break) {
            if (inBar == 0)
                playVoice(mix, t, Voice{midiHz(root), bar * 0.9, 0.26, 0.02, 0.3, 0.6, 0.3, 0.2, 0, 0, 0.1});
        } else {
            const double gain = (kind == BarKind::Intro ? 0.22 : 0.32) * soft;
            playVoice(mix, t, Voice{midiHz(root), beat * 0.7, gain, 0.004, 0.12, 0.7, 0.05, 0.35, 0, 0, 0.12});
            if (inBar == 2)
                playVoice(mix, t + beat / 2, Voice{midiHz(root + 7), beat * 0.35, gain * 0.7, 0.004, 0.1, 0.6, 0.05,
                                                   0.35, 0, 0, 0.12});
        }
        // Chords: a soft pad held for the bar, a little fuller in a break.
        if (inBar == 0) {
            for (int k = 0; k < 3; ++k) {
                const int note = degreeNote(s, chordDegree + 2 * k);
                playVoice(mix, t, Voice{midiHz(note), bar * 0.95, (kind == BarKind::Break ? 0.08 : 0.06) * soft, 0.08,
                                        0.4, 0.7, 0.3, 0.5, 7, k == 0 ? -0.4 : (k == 1 ? 0.0 : 0.4), 0.08});
            }
        }
        // Lead: a gentle arpeggio on eighths over the chord, varied by the seed.
        if (kind == BarKind::Full && floorMod(barIndex, 8) >= 2) {
            std::uniform_int_distribution<int> pick(0, 3);
            for (int e = 0; e < 2; ++e) {
                const int step = (inBar * 2 + e + pick(rng)) % 4;
                const int note = degreeNote(s, chordDegree + 2 * step) + 12;
                playVoice(mix, t + e * beat / 2, Voice{midiHz(note), beat * 0.3, 0.045, 0.003, 0.1, 0.3, 0.1,
                                                        0.2, 0, 0.25, 0.25});
            }
        }
    }
    // Sections: the band swells and falls back in blocks of eight bars from the first cube on (a
    // build, then a drop), sits low in the intro and a little under full in the outro.
    auto sectionGain = [&](double t) {
        if (accentBars.empty()) return 1.0;
        const long barIndex = barOf(t);
        if (barIndex < accentBars.front()) return kIntroGain;
        if (ending && t >= s.endSeconds - beat / 2) return kOutroGain;
        return floorMod(floorDiv(barIndex - accentBars.front(), 8), 2) == 0 ? kBuildGain : 1.0;
    };
    const std::size_t ramp = static_cast<std::size_t>(beat / 2 * kSampleRate);
    std::vector<float> gain(frames);
    double g = sectionGain(0);
    for (std::size_t i = 0; i < frames; ++i) {   // a half-beat glide into each section's level
        g += (sectionGain(static_cast<double>(i) / kSampleRate) - g) / static_cast<double>(std::max<std::size_t>(1, ramp));
        gain[i] = static_cast<float>(g);
    }
    for (std::size_t i = 0; i < frames; ++i) mix.l[i] *= gain[i], mix.r[i] *= gain[i];
    // The notes that matter: a bright pluck an octave up on every cube's accent, on the bar's chord
    // tones, always above the band whatever the section.
    for (std::size_t i = 0; i < s.accents.size(); ++i) {
        const double t = s.accents[i];
        if (t < 0 || t >= s.lengthSeconds) continue;
        const int note = degreeNote(s, degreeOfBar(barOf(t)) + 2 * static_cast<int>(i % 3)) + 24;
        const double level = std::sqrt(gain[std::min(frames - 1, static_cast<std::size_t>(t * kSampleRate))]);
        playVoice(mix, t, Voice{midiHz(note), 0.12, 0.16 * level, 0.002, 0.09, 0.25, 0.12, 0.6, 5, 0.15, 0.5});
    }
    // Gentle limiter under the ceiling, and a fade at the end.
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double fade = std::clamp((s.lengthSeconds - t) / 1.5, 0.0, 1.0) * kCeiling;
        out[2 * i] = static_cast<float>(std::tanh(mix.l[i] * 1.1) * fade);
        out[2 * i + 1] = static_cast<float>(std::tanh(mix.r[i] * 1.1) * fade);
    }
    return out;
}

std::vector<float> renderEffect(Effect effect) {
    const bool stinger = effect == Effect::Clear || effect == Effect::Fail;
    Mix mix(static_cast<std::size_t>((stinger ? 2.2 : 0.5) * kSampleRate));
    std::mt19937 rng(7u + static_cast<unsigned>(effect) * 4u);
    auto ping = [&](double at, int note, double seconds, double gain, double brightness) {
        playVoice(mix, at, Voice{midiHz(note), seconds, gain, 0.002, 0.08, 0.3, 0.12, 0.2, 4, 0, brightness});
    };
    switch (effect) {
        case Effect::Cut:
            // A bright swish over a short glassy ping.
            noiseHit(mix, rng, 0, 0.16, 22, 0.5, 0, 0, 1);
            playVoice(mix, 0, Voice{midiHz(96), 0.05, 0.25, 0.001, 0.08, 0.2, 0.15, 0.1, 9, 0, 0.7});
            break;
        case Effect::Miss:
            // A low dull thud with a falling tone.
            kick(mix, 0, 0.5);
            playVoice(mix, 0.01, Voice{midiHz(40), 0.18, 0.3, 0.002, 0.15, 0.3, 0.1, 0.8, 0, 0, 0.1});
            break;
        case Effect::Button:   // a soft, short tick
            ping(0, 84, 0.03, 0.3, 0.5);
            noiseHit(mix, rng, 0, 0.03, 90, 0.12, 0, 0, 1);
            break;
        case Effect::Lock:   // two low dull knocks: closed
            ping(0, 50, 0.06, 0.45, 0.12);
            ping(0.09, 47, 0.08, 0.45, 0.12);
            break;
        case Effect::Unlock:   // a rising bright arpeggio: open
            for (int k = 0; k < 4; ++k) ping(0.06 * k, 72 + (k == 3 ? 12 : 4 * k - (k == 2 ? 1 : 0)), 0.12, 0.28, 0.5);
            break;
        case Effect::Count3:
        case Effect::Count2:
        case Effect::Count1: {   // a clock-like blip, a step higher for each digit nearer the go
            const int step = effect == Effect::Count3 ? 0 : (effect == Effect::Count2 ? 1 : 2);
            ping(0, 76 + 2 * step, 0.06, 0.35, 0.35);
            break;
        }
        case Effect::Clear: {   // a major chord rolled upward and held
            const int notes[4] = {60, 64, 67, 72};
            for (int k = 0; k < 4; ++k)
                playVoice(mix, 0.07 * k,
                          Voice{midiHz(notes[k]), 1.2, 0.16, 0.005, 0.3, 0.6, 0.6, 0.35, 6, -0.3 + 0.2 * k, 0.3});
            ping(0.28, 84, 0.2, 0.2, 0.5);
            break;
        }
        case Effect::Fail: {   // a minor chord falling away
            const int notes[3] = {64, 60, 57};
            for (int k = 0; k < 3; ++k)
                playVoice(mix, 0.18 * k, Voice{midiHz(notes[k]), 0.5, 0.2, 0.01, 0.3, 0.5, 0.5, 0.3, 0, 0, 0.15});
            playVoice(mix, 0.36, Voice{midiHz(45), 1.0, 0.22, 0.01, 0.5, 0.5, 0.6, 0.2, 0, 0, 0.1});
            break;
        }
    }
    std::vector<float> out(mix.frames() * 2);
    for (std::size_t i = 0; i < mix.frames(); ++i) {
        out[2 * i] = static_cast<float>(std::tanh(mix.l[i]) * kCeiling);
        out[2 * i + 1] = static_cast<float>(std::tanh(mix.r[i]) * kCeiling);
    }
    return out;
}

std::vector<float> renderLoop(const SongSpec& tune, int bars) {
    SongSpec s = tune;
    s.accents.clear();
    s.endSeconds = -1;
    const double bar = 4 * 60.0 / s.bpm;
    const double loopSeconds = bars * bar;
    // Rendered a bar early (its soft count-in falls there) and with a tail (the song's closing fade falls
    // there), the loop is the window between: its first notes carry the ring of the bar before, which
    // plays the chord and the drums of the loop's last bar, as a repeat would.
    s.gridOffsetSeconds = bar;
    s.lengthSeconds = bar + loopSeconds + 2.0;
    const std::vector<float> song = renderSong(s);
    const auto from = static_cast<std::ptrdiff_t>(std::llround(bar * kSampleRate)) * 2;
    const auto frames = static_cast<std::ptrdiff_t>(std::llround(loopSeconds * kSampleRate));
    return std::vector<float>(song.begin() + from, song.begin() + from + frames * 2);
}

bool writeWav(const std::filesystem::path& file, const std::vector<float>& data, int channels, int rate,
              std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path tmp = file.string() + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot open " + tmp.string() + " for writing";
        return false;
    }
    auto u32 = [&](std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](std::uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(data.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    std::vector<std::int16_t> pcm(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
    // WAV is little-endian, as every machine we build for.
    std::fwrite(pcm.data(), 2, pcm.size(), f);
    const bool ok = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !ok) {
        error = "cannot write " + tmp.string();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = "cannot move " + tmp.string() + " into place: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace songsynth
