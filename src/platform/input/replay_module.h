// replay_module.h: the engine part that records every song run into a Replay and plays one back. A run
// is one visit of a song scene, from the first frame after the scene is built to the frame whose end
// leaves it; a run that finished ends with the frame that builds its result screen. It keeps in the data
// directory's replays/:
//
//   last.replay          the last song run (finished or left), until the next one ends
//   song-<scene>.replay  the best finished run of each song scene: the highest score; a tie keeps the older
//
// Playback: `--replay FILE` (the runner puts the clocks where the run had them and starts its song; the
// run ends with the last recorded frame) or watchLast() (the result screen's WATCH REPLAY: the song is
// loaded in the running game and played with the recorded frames and input; the game goes on from the
// screen its last frame built, its result). While a replay plays, a person's input is dropped and no run
// is recorded; in a watch, a press or Escape stops it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/replay.h"

class Pointer;
class Keyboard;

class ReplayModule final : public EngineModule {
public:
    // What the module asks the game.
    struct Game {
        std::function<bool(const std::string&)> isSongScene;   // none: no run is recorded
        std::function<std::string(Engine&, const std::string&)> songFingerprint;   // optional
        std::function<float(Engine&)> playerOffset;   // the store's offset (optional)
        // Called once the scene after a song is built: the run's score when that scene is its result.
        std::function<std::optional<double>(Engine&)> runScore;
    };

    // `base`: the settings every recording starts from (version, rate, ads, analytics). Without a data
    // directory nothing is written, but the last finished run can still be watched.
    void configure(Game game, const Replay::Settings& base, std::filesystem::path dataDir);

    // --replay: plays `replay` from its song's first frame; the caller sets the engine's clock from it
    // (resumeClock) and starts its song scene.
    void play(std::unique_ptr<Replay> replay);
    static Engine::Clock resumeClock(const Replay::Settings& settings);
    // WATCH REPLAY: plays the last finished run, its song loaded at the end of this frame; a person's
    // stop loads `leaveTo`. False when there is none to watch.
    bool watchLast(Engine& engine, std::string leaveTo);
    bool canWatch() const { return lastFinished_ != nullptr; }
    bool playing() const { return playback_ != nullptr; }
    bool watching() const { return playback_ && watch_; }
    // The calibration offset of the run being played back, used instead of the store's.
    std::optional<float> playbackOffset() const;

    // The runner, before each frame: the frame's length. In playback the recorded one (the screen is set
    // to the recorded size), or -1 once a --replay has played its last frame.
    std::int64_t frameLength(Engine& engine, std::int64_t ticks);
    // The input module, after the script's actions are queued and before they apply: playback drops what
    // is queued and queues the recorded frame instead.
    void beforeInput(Engine& engine, Pointer& pointer, Keyboard& keyboard);
    // ... and after they applied: a recording keeps them.
    void afterInput(Engine& engine, const Pointer& pointer, const Keyboard& keyboard);
    void sceneBuilt(Engine& engine) override;
    // The run ends: a song run under way is kept as last.replay.
    void close(Engine& engine);

    static std::filesystem::path lastFile(const std::filesystem::path& dataDir);
    // "song-" and the scene's name: letters, digits, '-' and '_' kept, ':' as '.', anything else as '_'.
    static std::filesystem::path songFile(const std::filesystem::path& dataDir, const std::string& scene);

private:
    void begin(Engine& engine);
    void finish(Engine& engine, std::optional<double> score);
    void stopWatching(Engine& engine, bool byPerson);

    Game game_;
    Replay::Settings base_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Replay> recording_;
    std::uint64_t recordingBase_ = 0;   // engine frames before the recorded song's first
    std::unique_ptr<Replay> lastFinished_;
    std::unique_ptr<Replay> playback_;
    bool watch_ = false;   // in the game (else --replay)
    bool started_ = false;   // its song scene is built
    std::uint64_t playbackBase_ = 0;
    std::string leaveTo_;
};
