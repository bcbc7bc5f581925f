// songsynth: writes an original piece of music (or a sound effect) as a WAV file, or every clip the
// game's song table names.
//   songsynth --out song.wav --bpm 120 --length 60 --key 57 --minor --accents 3.0,3.5,4.0
//   songsynth --effect cut --out cut.wav
//   songsynth --all --assets assets --out build/assets      (the build runs this: every song clip,
//                                                           the tutorial's song, the menus' loop and
//                                                           the play's and the UI's effects)
//   songsynth --chart songs/x/normal.csv --delay 1 --bpm 120 --out songs/x/music.wav
//                                     (a song folder's clip, accents on the chart's arrivals)
#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <thread>

#include "songs/song_table.h"
#include "song_clips.h"
#include "synth.h"

namespace {

namespace fs = std::filesystem;

// One file of the --all run: a clip of the song table or a sound effect.
struct Job {
    fs::path relative;   // under the assets folders
    // Not owned: points into the plans or at the tutorial clip, both locals of makeAll that
    // outlive its threads. Null for the menu loop and the effects.
    const songsynth::ClipPlan* clip = nullptr;
    // Read only when there is no clip and `menuLoop` is false.
    songsynth::Effect effect = songsynth::Effect::Cut;
    bool menuLoop = false;
};

// The menus' loop: eight bars at an easy tempo in a major key.
songsynth::SongSpec menuTune() {
    songsynth::SongSpec tune;
    tune.bpm = 96;
    tune.keyRoot = 55;
    tune.minor = false;
    tune.progression = {0, 5, 3, 4};
    tune.seed = 9;
    tune.style = 1;
    return tune;
}

// Every clip and effect the game loads. A file already under the source assets (a piece a chart
// maker dropped in) is left to the asset copy. Clips render in parallel, one a thread.
int makeAll(const fs::path& assets, const fs::path& out, unsigned jobs) {
    const songsynth::ClipPlans plans = songsynth::planClips(songScenes(), assets);
    for (const std::string& w : plans.warnings) std::fprintf(stderr, "songsynth: warning: %s\n", w.c_str());
    for (const std::string& e : plans.errors) std::fprintf(stderr, "songsynth: %s\n", e.c_str());
    // Warnings let the run go on; a single error stops it before anything is rendered, after all
    // of them have been printed.
    if (!plans.errors.empty()) return 2;

    std::vector<Job> work;
    // The loop variable is a reference, so the stored address is that of the element in
    // plans.clips, which must not change from here on.
    for (const songsynth::ClipPlan& clip : plans.clips) work.push_back({clip.music, &clip});
    const songsynth::ClipPlan tutorial = songsynth::tutorialClip();
    work.push_back({tutorial.music, &tutorial});
    // The effect is only a filler to reach the `menuLoop` field; the worker tests that flag first.
    work.push_back({"music/menu_loop.wav", nullptr, songsynth::Effect::Cut, true});
    const std::pair<const char*, songsynth::Effect> effects[] = {
        {"sfx/cut.wav", songsynth::Effect::Cut},         {"sfx/miss.wav", songsynth::Effect::Miss},
        {"sfx/button.wav", songsynth::Effect::Button},   {"sfx/lock.wav", songsynth::Effect::Lock},
        {"sfx/unlock.wav", songsynth::Effect::Unlock},   {"sfx/count3.wav", songsynth::Effect::Count3},
        {"sfx/count2.wav", songsynth::Effect::Count2},   {"sfx/count1.wav", songsynth::Effect::Count1},
        {"sfx/clear.wav", songsynth::Effect::Clear},     {"sfx/fail.wav", songsynth::Effect::Fail}};
    for (const auto& [file, effect] : effects) work.push_back({file, nullptr, effect});
    // When the existence test itself fails, exists() returns false and the job stays, so the clip
    // is made.
    std::erase_if(work, [&](const Job& job) {
        std::error_code ec;
        if (!fs::exists(assets / job.relative, ec)) return false;
        std::printf("%s: kept from %s\n", job.relative.c_str(), (assets / job.relative).c_str());
        return true;
    });
    // The longest clips first, so the threads finish together.
    std::sort(work.begin(), work.end(), [](const Job& a, const Job& b) {
        return (a.clip ? a.clip->tune.lengthSeconds : a.menuLoop ? 30 : 0) >
               (b.clip ? b.clip->tune.lengthSeconds : b.menuLoop ? 30 : 0);
    });
    // Must follow the removal above: a clip in another format is fine when the source assets
    // already hold it, and only one that would have to be rendered is refused.
    for (const Job& job : work)
        if (job.relative.extension() != ".wav") {
            std::fprintf(stderr, "songsynth: %s: only WAV clips can be made; put the file under %s\n",
                         job.relative.c_str(), assets.c_str());
            return 2;
        }

    // The index of the next job to hand out, shared by the workers.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex print;
    auto worker = [&] {
        // The atomic post-increment gives each index to exactly one thread. Once the jobs run out,
        // each worker draws one number past the end and stops.
        for (std::size_t i = next++; i < work.size(); i = next++) {
            const Job& job = work[i];
            const std::vector<float> samples = job.clip       ? songsynth::renderSong(job.clip->tune)
                                               : job.menuLoop ? songsynth::renderLoop(menuTune(), 8)
                                                              : songsynth::renderEffect(job.effect);
            std::string error;
            // Rendering and writing happen outside the lock, so threads wait for each other only
            // to print.
            const bool ok = songsynth::writeWav(out / job.relative, samples, 2, songsynth::kSampleRate, error);
            const std::lock_guard<std::mutex> lock(print);
            if (!ok) {
                std::fprintf(stderr, "songsynth: %s\n", error.c_str());
                // The other jobs still run after a failure; the flag just turns the exit status
                // into 2 at the end.
                failed = true;
            } else if (job.clip) {
                std::string scenes;
                for (const std::string& s : job.clip->scenes) scenes += (scenes.empty() ? "" : ", ") + s;
                std::printf("%s: %s; %.0f bpm, %.1f s, %zu accents\n", job.relative.c_str(), scenes.c_str(),
                            job.clip->tune.bpm, job.clip->tune.lengthSeconds, job.clip->tune.accents.size());
            } else {
                std::printf("%s\n", job.relative.c_str());
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than jobs, and at least one: 8 allowed threads with 3 jobs start 3, and an
    // empty list starts one that ends at once.
    for (unsigned t = 0; t < std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(work.size()))); ++t)
        threads.emplace_back(worker);
    // The workers use locals of this function by reference, so all must be finished before it
    // returns; `failed` is final only after this as well.
    for (std::thread& t : threads) t.join();
    return failed ? 2 : 0;
}

}  // namespace

// Picks one of three modes: --all hands over to makeAll, --effect renders one sound, and otherwise
// a song is rendered from the options, with --chart replacing the tune by a planned one. The try
// block around the whole function turns an escaping exception into a message and status 2.
int main(int argc, char** argv) try {
    CLI::App app{"songsynth: synthesises a song from oscillators and envelopes into a WAV file", "songsynth"};
    songsynth::SongSpec tune;
    std::string out, effect, accents, assets, chartFile;
    float delaySeconds = 0;
    bool major = false, all = false;
    // hardware_concurrency may return 0 when the number is unknown.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--out", out, "the WAV file to write (with --all: the assets folder of the build)")->required();
    app.add_flag("--all", all, "write every music clip of the song table and the cut and miss effects");
    app.add_option("--assets", assets, "with --all: the source assets folder (charts; clips already there are kept)");
    app.add_option("--jobs", jobs, "with --all: clips made at once")->check(CLI::Range(1u, 64u));
    app.add_option("--effect", effect, "write a sound effect instead of a song: cut or miss")
        ->check(CLI::IsMember({"cut", "miss"}));
    app.add_option("--bpm", tune.bpm, "tempo in beats per minute")->check(CLI::Range(30.0, 300.0));
    app.add_option("--offset", tune.gridOffsetSeconds, "clip time of a downbeat, in seconds");
    app.add_option("--length", tune.lengthSeconds, "length in seconds")->check(CLI::Range(1.0, 1200.0));
    app.add_option("--key", tune.keyRoot, "MIDI note of the key's root")->check(CLI::Range(24, 96));
    app.add_flag("--major", major, "a major key (default minor)");
    app.add_option("--seed", tune.seed, "varies the lead line");
    app.add_option("--style", tune.style, "0 straight, 1 half-time, 2 four-on-the-floor")->check(CLI::Range(0, 2));
    app.add_option("--accents", accents, "comma-separated clip times of the notes that matter");
    app.add_option("--end", tune.endSeconds, "clip time of the last beat: the groove stops and a chord rings out");
    app.add_option("--chart", chartFile, "a CSV chart: accents, grid and length follow its arrivals (one unit a beat)");
    app.add_option("--delay", delaySeconds, "with --chart: the music's start delay in seconds")->check(CLI::Range(0.0, 60.0));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (all) {
        if (assets.empty()) {
            std::fprintf(stderr, "songsynth: --all needs --assets, the source assets folder\n");
            return 2;
        }
        // The single-file options play no part in this mode; only --assets, --out and --jobs are
        // passed on.
        return makeAll(assets, out, jobs);
    }
    // Must come before the chart branch, which replaces the whole tune and passes the key on
    // through `major` instead.
    tune.minor = !major;
    if (!chartFile.empty()) {
        const std::filesystem::path chart(chartFile);
        const std::string name = chart.filename().string();
        const SongSynthSettings synth{static_cast<int>(tune.bpm), tune.keyRoot, major, tune.style, tune.seed};
        // Wraps the chart as a song table of one entry, so the planner behind --all serves here
        // too. A unit lasts one beat: at 120 bpm, 60 / 120 = 0.5 seconds.
        const SongScene scene{
            "Chart", name, ChartRunner::Csv, name, static_cast<float>(60.0 / tune.bpm), out, delaySeconds, synth, 0.0f};
        const songsynth::ClipPlans plans = songsynth::planClips({&scene, 1}, chart.parent_path());
        for (const std::string& e : plans.errors) std::fprintf(stderr, "songsynth: %s\n", e.c_str());
        for (const std::string& w : plans.warnings) std::fprintf(stderr, "songsynth: %s\n", w.c_str());
        // Stricter than --all: with a single clip asked for, a warning also ends the run, with
        // nothing written.
        if (plans.clips.size() != 1 || !plans.warnings.empty()) return 2;
        // Replaces every field, so --length, --offset and --end have no effect beside --chart.
        // Accents from the command line are appended afterwards and so add to the planned ones.
        tune = plans.clips.front().tune;
    }
    std::stringstream list(accents);
    for (std::string item; std::getline(list, item, ',');) {
        // Skips the gap in "3.0,,4.0", which gives two accents.
        if (item.empty()) continue;
        try {
            std::size_t used = 0;
            tune.accents.push_back(std::stod(item, &used));
            // stod stops quietly at the first character it cannot use: for "3.5x" it reads 3 of 4
            // characters. The throw sends this case to the same message as text that is no number
            // at all.
            if (used != item.size()) throw std::invalid_argument(item);
        } catch (const std::exception&) {
            std::fprintf(stderr, "songsynth: --accents: \"%s\" is not a number of seconds\n", item.c_str());
            return 2;
        }
    }
    // The times may be typed in any order, and may be mixed with those of a chart.
    std::sort(tune.accents.begin(), tune.accents.end());
    const std::vector<float> samples = effect.empty() ? songsynth::renderSong(tune)
                                       : songsynth::renderEffect(effect == "cut" ? songsynth::Effect::Cut
                                                                                 : songsynth::Effect::Miss);
    std::string error;
    if (!songsynth::writeWav(out, samples, 2, songsynth::kSampleRate, error)) {
        std::fprintf(stderr, "songsynth: %s\n", error.c_str());
        return 2;
    }
    return 0;
} catch (const std::exception& e) {
    // Out of memory or a failing system call: one line and the error status, not an abort.
    std::fprintf(stderr, "songsynth: stopped: %s\n", e.what());
    return 2;
} catch (...) {
    std::fprintf(stderr, "songsynth: stopped on an unknown error\n");
    return 2;
}
