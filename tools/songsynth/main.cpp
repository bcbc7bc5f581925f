// songsynth: writes an original piece of music (or a sound effect) as a WAV file.
//   songsynth --out song.wav --bpm 120 --length 60 --key 57 --minor --accents 3.0,3.5,4.0
//   songsynth --effect cut --out cut.wav
#include <CLI/CLI.hpp>
#include <cstdio>
#include <sstream>

#include "synth.h"

int main(int argc, char** argv) {
    CLI::App app{"songsynth: synthesises a song from oscillators and envelopes into a WAV file", "songsynth"};
    songsynth::SongSpec spec;
    std::string out, effect, accents;
    bool major = false;
    app.add_option("--out", out, "the WAV file to write")->required();
    app.add_option("--effect", effect, "write a sound effect instead of a song: cut or miss")
        ->check(CLI::IsMember({"cut", "miss"}));
    app.add_option("--bpm", spec.bpm, "tempo in beats per minute")->check(CLI::Range(30.0, 300.0));
    app.add_option("--offset", spec.gridOffsetSeconds, "clip time of a beat, in seconds");
    app.add_option("--length", spec.lengthSeconds, "length in seconds")->check(CLI::Range(1.0, 1200.0));
    app.add_option("--key", spec.keyRoot, "MIDI note of the key's root")->check(CLI::Range(24, 96));
    app.add_flag("--major", major, "a major key (default minor)");
    app.add_option("--seed", spec.seed, "varies the lead line");
    app.add_option("--style", spec.style, "0 straight, 1 half-time, 2 four-on-the-floor")->check(CLI::Range(0, 2));
    app.add_option("--accents", accents, "comma-separated clip times of the notes that matter");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    spec.minor = !major;
    std::stringstream list(accents);
    for (std::string item; std::getline(list, item, ',');) {
        if (item.empty()) continue;
        try {
            std::size_t used = 0;
            spec.accents.push_back(std::stod(item, &used));
            if (used != item.size()) throw std::invalid_argument(item);
        } catch (const std::exception&) {
            std::fprintf(stderr, "songsynth: --accents: \"%s\" is not a number of seconds\n", item.c_str());
            return 2;
        }
    }
    const std::vector<float> samples = effect.empty() ? songsynth::renderSong(spec)
                                       : songsynth::renderEffect(effect == "cut" ? songsynth::Effect::Cut
                                                                                 : songsynth::Effect::Miss);
    std::string error;
    if (!songsynth::writeWav(out, samples, 2, songsynth::kSampleRate, error)) {
        std::fprintf(stderr, "songsynth: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
