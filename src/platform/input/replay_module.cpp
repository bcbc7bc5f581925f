#include "platform/input/replay_module.h"

#include "platform/input/input_module.h"
#include "platform/log/log.h"

namespace {

// A scene name as a file name: letters, digits, '-' and '_' kept, ':' as '.', the rest as '_'.
std::string safeFileName(const std::string& scene) {
    std::string name;
    for (const char c : scene) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += kept ? c : c == ':' ? '.' : '_';
    }
    if (name.empty() || name.front() == '.') name.insert(0, "_");   // no hidden file, no ".."
    return name.substr(0, 120);
}

}   // namespace

std::filesystem::path ReplayModule::lastFile(const std::filesystem::path& dataDir) {
    return dataDir / "replays" / "last.replay";
}

std::filesystem::path ReplayModule::songFile(const std::filesystem::path& dataDir, const std::string& scene) {
    return dataDir / "replays" / ("song-" + safeFileName(scene) + ".replay");
}

void ReplayModule::configure(Game game, const Replay::Settings& base, std::filesystem::path dataDir) {
    game_ = std::move(game);
    base_ = base;
    dataDir_ = std::move(dataDir);
}

void ReplayModule::play(std::unique_ptr<Replay> replay) {
    playback_ = std::move(replay);
    playback_->rewind();
    watch_ = false;
    started_ = false;
}

Engine::Clock ReplayModule::resumeClock(const Replay::Settings& s) {
    return {s.clockTicks, s.clockGameTicks, s.clockStepAccumulator, s.clockFrames};
}

bool ReplayModule::watchLast(Engine& engine, std::string leaveTo) {
    if (!lastFinished_ || playback_) return false;
    if (!engine.loadScene(lastFinished_->settings.song)) return false;
    playback_ = std::make_unique<Replay>(*lastFinished_);
    playback_->rewind();
    watch_ = true;
    started_ = false;
    leaveTo_ = std::move(leaveTo);
    return true;
}

std::optional<float> ReplayModule::playbackOffset() const {
    if (!playback_) return std::nullopt;
    return playback_->settings.offsetSeconds;
}

std::int64_t ReplayModule::frameLength(Engine& engine, std::int64_t ticks) {
    if (playback_ && started_) {
        const std::optional<std::int64_t> recorded = playback_->nextFrame();
        if (!recorded) {
            if (!watch_) return -1;   // every recorded frame has run: the run ends as it ended then
            // A run that ran out in its song (it was not left): the person takes over at `leaveTo`.
            stopWatching(engine, true);
            return ticks;
        }
        int width = 0, height = 0;   // the recorded screen, whatever the window's is now
        playback_->screenAt(engine.totalFrames() + 1 - playbackBase_, width, height);
        if (width != engine.screenWidth() || height != engine.screenHeight()) engine.setScreenSize(width, height);
        return *recorded;
    }
    if (recording_) {
        recording_->addFrame(ticks);
        recording_->addScreen(engine.totalFrames() + 1 - recordingBase_, engine.screenWidth(), engine.screenHeight());
    }
    return ticks;
}

void ReplayModule::beforeInput(Engine& engine, Pointer& pointer, Keyboard& keyboard) {
    if (!playback_ || !started_) return;
    const bool personStops = watch_ && (pointer.pressQueued() || keyboard.queued(Key::Escape));
    pointer.clearQueue();
    keyboard.clearQueue();
    if (personStops) {
        stopWatching(engine, true);
        return;
    }
    playback_->queueEvents(engine.totalFrames() - playbackBase_, pointer, keyboard);
}

void ReplayModule::afterInput(Engine& engine, const Pointer& pointer, const Keyboard& keyboard) {
    if (recording_ && !playback_)
        recording_->addInput(engine.totalFrames() - recordingBase_, pointer.applied(), keyboard);
}

void ReplayModule::sceneBuilt(Engine& engine) {
    if (playback_) {
        if (!started_) {
            if (engine.sceneName() != playback_->settings.song) return;
            started_ = true;
            playbackBase_ = engine.totalFrames();
            const Replay::Settings& s = playback_->settings;
            if (watch_) {
                // The song starts where the run had its fixed steps, so they fall in the same frames.
                Engine::Clock clock = engine.clock();
                clock.stepAccumulator = s.clockStepAccumulator;
                engine.setClock(clock);
            }
            if (InputModule* input = engine.module<InputModule>()) input->pointer().resume(s.pointer);
            return;
        }
        // The run left its song (to its result): a watch ends and the game goes on from here; a
        // --replay ends with its last frame.
        if (watch_) stopWatching(engine, false);
        return;
    }
    if (recording_) finish(engine, game_.runScore ? game_.runScore(engine) : std::nullopt);
    if (game_.isSongScene && game_.isSongScene(engine.sceneName())) begin(engine);
}

void ReplayModule::close(Engine& engine) {
    if (recording_ && !playback_) finish(engine, std::nullopt);
    recording_.reset();
}

void ReplayModule::begin(Engine& engine) {
    recording_ = std::make_unique<Replay>();
    Replay::Settings& s = recording_->settings;
    s = base_;
    s.ticksPerSecond = engine.ticksPerSecond();
    s.width = engine.screenWidth();
    s.height = engine.screenHeight();
    s.song = engine.sceneName();
    s.chart = game_.songFingerprint ? game_.songFingerprint(engine, s.song) : "";
    s.offsetSeconds = game_.playerOffset ? game_.playerOffset(engine) : 0.0f;
    const Engine::Clock clock = engine.clock();
    s.clockTicks = clock.ticks;
    s.clockGameTicks = clock.gameTicks;
    s.clockStepAccumulator = clock.stepAccumulator;
    s.clockFrames = clock.frames;
    if (const InputModule* input = engine.module<InputModule>()) s.pointer = input->pointer().hold();
    s.score.reset();
    recordingBase_ = clock.frames;
}

void ReplayModule::finish(Engine& engine, std::optional<double> score) {
    (void)engine;
    std::unique_ptr<Replay> run = std::move(recording_);
    run->settings.score = score;
    if (!dataDir_.empty()) {
        std::string error;
        if (!run->save(lastFile(dataDir_), error)) Log::line("replay: " + error + "; the run is not kept there");
        // The best finished run of the song stays: a later one replaces it only with a higher score. A
        // best this game cannot play (another version or chart, damaged) is replaced.
        const std::filesystem::path best = songFile(dataDir_, run->settings.song);
        bool keepBest = !score;
        if (score) {
            const ReplayParse old = Replay::load(best);
            keepBest = old.replay && old.replay->settings.version == run->settings.version &&
                old.replay->settings.chart == run->settings.chart && old.replay->settings.score &&
                *old.replay->settings.score >= *score;
        }
        if (!keepBest && !run->save(best, error)) Log::line("replay: " + error + "; the run is not kept there");
    }
    if (score) lastFinished_ = std::move(run);
}

void ReplayModule::stopWatching(Engine& engine, bool byPerson) {
    playback_.reset();
    watch_ = false;
    started_ = false;
    // The recorded finger is lifted: the person's next press is a press, wherever the run left it.
    if (InputModule* input = engine.module<InputModule>()) {
        Pointer& pointer = input->pointer();
        pointer.resume({false, false, pointer.position()});
    }
    if (byPerson && !leaveTo_.empty()) engine.loadScene(leaveTo_);
}
