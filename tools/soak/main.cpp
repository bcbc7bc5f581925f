// soak: plays every song scene on autoplay into its result screen, back to back, for a number of rounds
// in one process of the real game (headless), and prints the resident memory and the open files after
// each round. Exit 1 when a later round's memory is more than 5 % above the first round's, when the open
// files grow, or when a song does not reach its result or ends with no score.
#include <dirent.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "judgement/miss_judge.h"
#include "judgement/score_counter.h"
#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "scenes/game.h"
#include "songs/song_table.h"

namespace fs = std::filesystem;

namespace {

// The second field of statm is the resident set in pages, hence the page size: 25600 pages of 4096
// bytes are 100 MB.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Counts the entries of the process's descriptor folder, leaving out "." and "..". With 0, 1 and 2
// open, the listing shows a fourth for the folder itself, and the result is 3.
int openFiles() {
    int n = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.') ++n;
        ::closedir(dir);
        --n;   // the folder being read
    }
    return n;
}

// What one round measured, filled in by SoakDriver at its end and judged by soak() after the run.
// The misses are printed but do not affect the exit status.
struct Round {
    double seconds = 0;
    double rssMb = 0;
    int files = 0;
    int misses = 0;   // over the round's songs: autoplay cuts every cube
    int scoreless = 0;   // songs that ended with a score of 0
};

// After the first frame of each "Result", loads the next song; after the last of the last round, quits.
class SoakDriver : public EngineModule {
public:
    SoakDriver(int rounds, std::vector<Round>& out) : rounds_(rounds), out_(out) {}

    // Acts once per visit to "Result". The scene can last several frames, so `handled_` blocks the
    // later ones until sceneBuilt sees another scene; without it one song would be counted
    // repeatedly.
    void frameEnd(Engine& engine) override {
        if (engine.sceneName() != "Result" || handled_) return;
        handled_ = true;
        misses_ += MissJudge::miss;
        scoreless_ += ScoreCounter::score > 0 ? 0 : 1;
        const auto songs = songScenes();
        // The run starts on song 0, so the increment names the next one to load. Reaching the end
        // of the table closes the round and wraps to 0, and the load below then begins the next
        // round.
        if (++song_ == songs.size()) {
            song_ = 0;
            const auto now = std::chrono::steady_clock::now();
            out_.push_back({std::chrono::duration<double>(now - roundStart_).count(), residentMegabytes(), openFiles(),
                            misses_, scoreless_});
            misses_ = scoreless_ = 0;
            const Round& r = out_.back();
            std::printf("soak: round %zu: %zu songs in %.1f s, rss %.1f MB, open files %d, misses %d\n", out_.size(),
                        songs.size(), r.seconds, r.rssMb, r.files, r.misses);
            // Piped output is buffered, so the flush makes each round's line appear as soon as the
            // round ends.
            std::fflush(stdout);
            roundStart_ = now;
            // Returns before loadScene, so no further song is started once the quit is requested.
            if (static_cast<int>(out_.size()) == rounds_) {
                engine.requestQuit();
                return;
            }
        }
        engine.loadScene(std::string(songs[song_].scene));
    }
    void sceneBuilt(Engine& engine) override {
        if (engine.sceneName() != "Result") handled_ = false;
    }

private:
    int rounds_;
    // Owned by soak(), which must keep it alive until runGame returns.
    std::vector<Round>& out_;
    std::size_t song_ = 0;
    bool handled_ = false;
    int misses_ = 0;
    int scoreless_ = 0;
    std::chrono::steady_clock::time_point roundStart_ = std::chrono::steady_clock::now();
};

int soak(int argc, char** argv) {
    CLI::App
        app{"soak: every song on autoplay, back to back, for ROUNDS rounds in one process; memory and "
            "open files per round",
            "soak"};
    int rounds = 10;
    double tolerance = 5;
    // At least 2, since the verdict compares later rounds with the first.
    app.add_option("--rounds", rounds, "how many times to play every song (default 10)")->check(CLI::Range(2, 1000));
    app.add_option("--tolerance", tolerance, "how far, in per cent, a later round's memory may rise above the first's")
        ->check(CLI::Range(0.0, 100.0));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        // CLI11 reports --help as a ParseError too, with exit code 0; real usage errors end with
        // 2.
        return code == 0 ? 0 : 2;
    }

    std::string folder = (fs::temp_directory_path() / "cleave-soak-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `folder` then holds the name of the new folder.
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "soak: cannot make a data folder in %s\n", fs::temp_directory_path().c_str());
        return 1;
    }
    std::vector<Round> out;
    GameDefinition game = cleaveGame();
    // A copy taken before the member is replaced; calling game.setup from inside the new function
    // would recurse without end.
    const auto setup = game.setup;
    game.setup = [&](Engine& engine, const RunOptions& options) {
        if (setup) setup(engine, options);
        engine.addModule<SoakDriver>(rounds, out);
    };
    RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.scene = std::string(songScenes()[0].scene);
    options.dataDir = folder;
    options.logFile = fs::path(folder) / "log.txt";
    const int status = runGame(options, game, Backends{});
    std::error_code ec;
    // Done before the checks below, so their early returns do not leave the folder behind.
    fs::remove_all(folder, ec);

    if (status != 0) {
        std::fprintf(stderr, "soak: the run ended with status %d\n", status);
        return 1;
    }
    if (static_cast<int>(out.size()) != rounds) {
        std::fprintf(stderr, "soak: %zu of %d rounds were played\n", out.size(), rounds);
        return 1;
    }
    bool ok = true;
    double highest = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].scoreless > 0) {
            std::fprintf(stderr, "soak: round %zu: %d songs ended with a score of 0\n", i + 1, out[i].scoreless);
            ok = false;
        }
        // Round 1 is the baseline for memory and files, but its scores are checked above like any
        // other round's.
        if (i == 0) continue;
        highest = std::max(highest, out[i].rssMb);
        if (out[i].files > out[0].files) {
            std::fprintf(stderr, "soak: round %zu has %d open files, round 1 had %d\n", i + 1, out[i].files,
                         out[0].files);
            ok = false;
        }
    }
    // From 100 MB, a highest later round of 104 MB gives +4 and passes the default 5, while 106 MB
    // gives +6 and fails. A negative value means that every later round used less.
    const double rise = (highest / out[0].rssMb - 1) * 100;
    std::printf("soak: the highest later round is %+.1f %% against round 1 (%.1f MB; at most %+.1f %%)\n", rise,
                out[0].rssMb, tolerance);
    if (rise > tolerance) {
        std::fprintf(stderr, "soak: memory grows from round to round\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

}   // namespace

int main(int argc, char** argv) {
    try {
        return soak(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: %s\n", e.what());
        return 1;
    }
}
