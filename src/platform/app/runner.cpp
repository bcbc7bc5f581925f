/*
 * Takes a game from a command line to an exit status. The runGame that takes argv parses it and
 * hands over to the other, which installs the signal handlers and drives a GameRun through open,
 * frame until false, and close. open builds the engine step by step, and a refusal on the way
 * leaves a status and no engine. Each frame gets its length from the backend, lets the replay
 * module change it, then runs the engine. A null engine_ marks a run that is not open, and
 * stopSignal is how the signal handler reaches the frame loop.
 */
#include "platform/app/runner.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <system_error>

#include <signal.h>
#include <unistd.h>

#include "platform/app/command_line.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/log/log.h"
#include "platform/log/trace.h"
#include "platform/physics/physics_world.h"
#include "platform/services/service_setup.h"
#include "platform/store/prefs_store.h"

// Follows the link to the running binary, so the result does not depend on the working directory:
// /opt/game/bin/play gives /opt/game/bin/assets. Where the link cannot be read, the assets folder
// of the working directory is used instead.
std::filesystem::path defaultAssetsRoot() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec) / "assets";
    return exe.parent_path() / "assets";
}

int runGame(int argc, const char* const* argv, const GameDefinition& game, const Backends& backends) {
    ParseResult parsed = parseCommandLine(argc, argv);
    // No options means the parser has already settled the run, and its exit code is passed on as
    // it is.
    if (!parsed.options) return parsed.exitCode;
    return runGame(*parsed.options, game, backends);
}

namespace {

// SIGINT and SIGTERM end the frame loop at the next frame, so the run ends as after --seconds:
// the stores save what is pending and the backend closes. Installed before the backend opens, so
// SDL keeps to its own events and leaves the signals to us.
volatile std::sig_atomic_t stopSignal = 0;

// Does no more than store the number: a handler may interrupt any code, so logging and shutdown
// wait for frame().
extern "C" void onStopSignal(int signal) { stopSignal = signal; }

// Holds the two handlers for one scope and puts back whatever was installed before. A copy would
// restore the old handlers a second time, hence no copying.
class StopSignals {
public:
    StopSignals() {
        // A signal left over from an earlier run in the same process would otherwise end this one
        // after its first frame.
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

}  // namespace

int runGame(const RunOptions& options, const GameDefinition& game, const Backends& backends) {
    // Being declared ahead of run, it is destroyed after it, so the handlers stay in place until
    // the run has shut down.
    const StopSignals signals;   // before the backend opens
    GameRun run;
    if (!run.open(options, game, backends)) return run.exitStatus();
    while (run.frame()) {}
    run.close();
    return run.exitStatus();
}

GameRun::GameRun() = default;

// After an explicit close this finds engine_ null and does nothing.
GameRun::~GameRun() { close(); }

bool GameRun::open(const RunOptions& options, const GameDefinition& game, const Backends& backends) {
    options_ = options;
    if (!options.logFile.empty() && !Log::toFile(options.logFile)) {
        std::fprintf(stderr, "--log: cannot open %s for writing; choose a writable file\n", options.logFile.c_str());
        status_ = 2;
        return false;
    }
    Trace::setEnabled(options.trace);
    replays_ = nullptr;

    // A replay overwrites parts of this copy with its recorded settings, while options keeps what
    // the caller asked for.
    RunOptions effective = options;
    std::unique_ptr<Replay> playback;   // --replay
    if (!options.replay.empty()) {
        if (!options.script.empty() || options.autoplay || !options.scene.empty()) {
            std::fprintf(stderr,
                         "--replay: the replay holds the run's input and first scene; leave out --script, "
                         "--autoplay and --scene\n");
            status_ = 2;
            return false;
        }
        ReplayParse parsed = Replay::load(options.replay);
        if (!parsed.replay) {
            std::fprintf(stderr, "%s\n", parsed.error.c_str());
            status_ = 2;
            return false;
        }
        if (parsed.replay->settings.version != gameVersion()) {
            std::fprintf(stderr,
                         "replay: %s was recorded by cleave %s; this is cleave %s, whose runs do not play the same; "
                         "record the run again with this version\n",
                         options.replay.c_str(), parsed.replay->settings.version.c_str(), gameVersion());
            status_ = 2;
            return false;
        }
        playback = std::make_unique<Replay>(std::move(*parsed.replay));
        const Replay::Settings& recorded = playback->settings;
        effective.width = recorded.width;
        effective.height = recorded.height;
        effective.ads = recorded.ads;
        effective.noAnalytics = recorded.noAnalytics;
        // The recorded song becomes the first scene, which is why --scene was refused above.
        effective.scene = recorded.song;
    }

    // Either branch may leave backend_ null, through an unset factory or one that returns nothing,
    // and the plain headless backend then takes over. A headless run without --screenshot goes
    // straight there and logs nothing.
    if (!options.headless) {
        if (backends.window) backend_ = backends.window(options);
        if (!backend_) Log::line("app: this build has no window; running headless instead");
    } else if (!options.screenshot.empty()) {
        // A headless screenshot is drawn offscreen on the simulated clock.
        if (backends.headlessShot) backend_ = backends.headlessShot(options);
        if (!backend_)
            Log::line("app: this build cannot draw; --screenshot " + options.screenshot.string() + " is not written");
    }
    if (!backend_) {
        // Set even when a window was asked for, so the services and the game's setup see the run
        // as headless.
        effective.headless = true;
        backend_ = (backends.headless ? backends.headless : makeHeadlessBackend)(effective);
    }

    EngineConfig config;
    // A replay runs on its recorded clock: the backend still opens, draws, paces and closes (a window
    // run can be watched), but each frame's length is the recorded one.
    config.ticksPerSecond = playback ? playback->settings.ticksPerSecond : backend_->ticksPerSecond();
    config.assetsRoot = options.assets.empty() ? defaultAssetsRoot() : options.assets;
    config.dataDir = options.dataDir.empty() ? defaultDataDirectory() : options.dataDir;
    config.screenWidth = effective.width;
    config.screenHeight = effective.height;

    // A run that fails from here on drops its engine (and with it everything it made) at once.
    auto fail = [this](int status) {
        status_ = status;
        // With engine_ null, close() returns at once, so a backend that has not opened gets no
        // close call.
        engine_.reset();
        backend_.reset();
        return false;
    };
    engine_ = std::make_unique<Engine>(config);
    Engine& engine = *engine_;
    engine.addModule<PhysicsWorld>();
    engine.setPrefs(PrefsStore::open(config.dataDir / "prefs.sqlite3"));
    // Orvo services: the advertising network per --ads, the analytics store (or --no-analytics).
    if (!installServices(engine, effective)) return fail(2);
    // Input: the pointer, UI clicks and the --script actions (platform/input).
    InputModule& input = engine.addModule<InputModule>();
    if (!options.script.empty())
        if (const auto error = input.loadScript(options.script)) {
            std::fprintf(stderr, "%s\n", error->c_str());
            return fail(2);
        }
    ReplayModule& replays = engine.addModule<ReplayModule>();
    input.setReplays(&replays);
    replays_ = &replays;
    if (game.registerScenes) game.registerScenes(engine);
    // The name from --scene or the replay goes before the game's own first scene.
    const std::string first = effective.scene.empty() ? game.firstScene : effective.scene;
    // Tested ahead of the general check because the name came from the replay file here, and a
    // message about --scene would mislead.
    if (playback && !engine.hasScene(first)) {
        std::fprintf(stderr, "replay: %s plays the song \"%s\", which this game does not have\n",
                     options.replay.c_str(), first.c_str());
        return fail(2);
    }
    if (!engine.hasScene(first)) {
        std::fprintf(stderr, "--scene: there is no scene named \"%s\"\n", first.c_str());
        return fail(2);
    }
    if (!options.untilScene.empty() && !engine.hasScene(options.untilScene)) {
        std::fprintf(stderr, "--until-scene: there is no scene named \"%s\"\n", options.untilScene.c_str());
        return fail(2);
    }
    // Runs before the fingerprint check and the backend's open, so both work on an engine that has
    // the game's own additions.
    if (game.setup) game.setup(engine, effective);
    if (playback) {
        const Replay::Settings& recorded = playback->settings;
        const std::string chart = game.songFingerprint ? game.songFingerprint(engine, recorded.song) : "";
        // An empty fingerprint for this game skips the check. An empty one in the replay does not:
        // it differs from a real one, so the replay is refused and its chart shown as "unknown".
        if (!chart.empty() && chart != recorded.chart) {
            std::fprintf(stderr,
                         "replay: %s was recorded on another chart of \"%s\" (chart %s; this one is %s), so it "
                         "would not play the same; record the run again\n",
                         options.replay.c_str(), recorded.song.c_str(),
                         recorded.chart.empty() ? "unknown" : recorded.chart.c_str(), chart.c_str());
            return fail(2);
        }
    }
    // Comes after the checks of options and scenes, so a misspelt scene name ends with status 2
    // before the backend opens.
    if (!backend_->open(engine, effective)) return fail(1);
    Replay::Settings base;
    base.version = gameVersion();
    base.ads = effective.ads;
    base.noAnalytics = effective.noAnalytics;
    replays.configure({game.isSongScene, game.songFingerprint, game.playerOffset, game.runScore}, base, config.dataDir);
    if (playback) {
        // The song starts where its run had the clocks: the same times, frames and fixed steps.
        engine.setClock(ReplayModule::resumeClock(playback->settings));
        // The move leaves playback null, so the clock has to be set from its settings first.
        replays.play(std::move(playback));
    }
    // Last, so the first scene starts with the backend open and any replay's clock already set.
    engine.start(first);
    return true;
}

// Runs one frame. The checks before runFrame end the run without another frame; those after it let
// the frame finish, endFrame included.
bool GameRun::frame() {
    if (!engine_) return false;
    Engine& engine = *engine_;
    // Looks at the time before the frame, so the frame that crosses the limit is still run whole:
    // at 0.99 s with --seconds 1 one more frame follows.
    if (options_.seconds && engine.realTime() >= *options_.seconds) return false;
    std::int64_t ticks = backend_->beginFrame(engine);
    // A negative length is the backend's way to end the run, as when the window was closed.
    if (ticks < 0) return false;
    ticks = replays_->frameLength(engine, ticks);   // a replay's frames keep their recorded lengths
    if (ticks < 0) return false;
    engine.runFrame(ticks);
    backend_->endFrame(engine);
    // Being in the scene is not enough: its frame count must have reached 1.
    if (!options_.untilScene.empty() && engine.sceneName() == options_.untilScene && engine.sceneFrames() >= 1)
        return false;
    if (engine.quitRequested()) return false;
    if (stopSignal != 0) {
        Log::line(std::string("app: ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") +
                  " received; the run ends and saves what is pending");
        // The shell's convention for a run ended by a signal: SIGINT (2) gives 130, SIGTERM (15)
        // gives 143. A quit or --until-scene met in the same frame returns earlier and leaves the
        // status at 0.
        status_ = 128 + stopSignal;
        return false;
    }
    return true;
}

// The replay module and the backend both take the engine as they close, so it is destroyed only
// after them. A second call does nothing.
void GameRun::close() {
    if (!engine_) return;
    Trace::event("end");
    if (replays_) replays_->close(*engine_);
    backend_->close(*engine_);
    // Asked while backend_ still exists. Only a status of 0 becomes 1, so a run ended by SIGTERM
    // keeps its 143.
    if (!options_.screenshot.empty() && !backend_->screenshotWritten() && status_ == 0) status_ = 1;
    engine_.reset();
    backend_.reset();
    Log::toStderr();
}
