// runner.h: runs a game from a command line: options, log, trace, stores, backend, the frame loop.
// The game's main and the end-to-end tests call the same function with their own scene sets and backends.
// A host that owns the loop itself (the browser's frame callback) runs the same steps one frame at a
// time through GameRun.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/backend.h"
#include "platform/app/options.h"
#include "platform/input/replay_module.h"

class Engine;

struct GameDefinition {
    std::string firstScene = "Title";
    std::function<void(Engine&)> registerScenes;                      // every scene of the game
    std::function<void(Engine&, const RunOptions&)> setup;            // services, modules (optional)
    // Whether a scene plays a song: a run that reaches one is kept in replays/ (optional: none does).
    std::function<bool(const std::string&)> isSongScene;
    // What a song scene plays, as a short text (a hash of its chart and timing): a replay of the song is
    // refused where it differs (optional: no check).
    std::function<std::string(Engine&, const std::string&)> songFingerprint;
    // The player's calibration offset a song run plays with, kept in its replay (optional: 0).
    std::function<float(Engine&)> playerOffset;
    // Asked when the scene after a song has been built: the run's score if it is the run's result
    // (optional: no run counts as finished, so none is kept as a song's best).
    std::function<std::optional<double>(Engine&)> runScore;
};

// The exit status. `backends` is what this program can run on: Backends{} (headless only) or
// windowBackends() (window_backends.h, the cleave_backend library).
int runGame(int argc, const char* const* argv, const GameDefinition& game, const Backends& backends);
int runGame(const RunOptions& options, const GameDefinition& game, const Backends& backends);

// One run, a frame at a time: open() does everything up to the first scene, frame() runs one frame
// and says whether the run goes on, close() writes the end of the trace and shuts the backend down.
// runGame is open, frame until false, close.
class GameRun {
public:
    GameRun();
    ~GameRun();   // closes the run if it is still open
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // False when the run cannot start; exitStatus() then says why (2: bad options, 1: no backend).
    bool open(const RunOptions& options, const GameDefinition& game, const Backends& backends);
    bool frame();   // false: the run is over (time, --until-scene, the backend closed, a quit)
    void close();
    int exitStatus() const { return status_; }
    bool isOpen() const { return engine_ != nullptr; }
    Engine* engine() { return engine_.get(); }
    Backend* backend() { return backend_.get(); }

    // The replay files a run that played a song leaves in the data directory (replay_module.h): the
    // last song run, and the best finished run of each song scene.
    static std::filesystem::path lastReplayFile(const std::filesystem::path& dataDir) {
        return ReplayModule::lastFile(dataDir);
    }
    static std::filesystem::path songReplayFile(const std::filesystem::path& dataDir, const std::string& scene) {
        return ReplayModule::songFile(dataDir, scene);
    }

private:
    RunOptions options_;
    ReplayModule* replays_ = nullptr;   // the engine's
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Engine> engine_;
    int status_ = 0;
};

std::filesystem::path defaultAssetsRoot();   // the assets folder beside the running binary
