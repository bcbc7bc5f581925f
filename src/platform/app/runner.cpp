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

std::filesystem::path defaultAssetsRoot() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec) / "assets";
    return exe.parent_path() / "assets";
}

int runGame(int argc, const char* const* argv, const GameDefinition& game, const Backends& backends) {
    ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    return runGame(*parsed.options, game, backends);
}

namespace {

// SIGINT and SIGTERM end the frame loop at the next frame, so the run ends as after --seconds:
// the stores save what is pending and the backend closes. Installed before the backend opens, so
// SDL keeps to its own events and leaves the signals to us.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) { stopSignal = signal; }

class StopSignals {
public:
    StopSignals() {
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
    if (!options.logFile.empty() && !Log::toFile(options.logFile)) {
        std::fprintf(stderr, "--log: cannot open %s for writing; choose a writable file\n", options.logFile.c_str());
        return 2;
    }
    Trace::setEnabled(options.trace);

    std::unique_ptr<Backend> backend;
    if (!options.headless) {
        if (backends.window) backend = backends.window(options);
        if (!backend) Log::line("app: this build has no window; running headless instead");
    } else if (!options.screenshot.empty()) {
        // A headless screenshot is drawn offscreen on the simulated clock.
        if (backends.headlessShot) backend = backends.headlessShot(options);
        if (!backend) Log::line("app: this build cannot draw; --screenshot " + options.screenshot.string() + " is not written");
    }
    RunOptions effective = options;
    if (!backend) {
        effective.headless = true;
        backend = (backends.headless ? backends.headless : makeHeadlessBackend)(effective);
    }

    EngineConfig config;
    config.ticksPerSecond = backend->ticksPerSecond();
    config.assetsRoot = options.assets.empty() ? defaultAssetsRoot() : options.assets;
    config.dataDir = options.dataDir.empty() ? defaultDataDirectory() : options.dataDir;
    config.screenWidth = options.width;
    config.screenHeight = options.height;

    int status = 0;
    {
        Engine engine(config);
        engine.addModule<PhysicsWorld>();
        engine.setPrefs(PrefsStore::open(config.dataDir / "prefs.sqlite3"));
        // Orvo services: the advertising network per --ads, the analytics store (or --no-analytics).
        if (!installServices(engine, effective)) return 2;
        // Input: the pointer, UI clicks and the --script actions (platform/input).
        InputModule& input = engine.addModule<InputModule>();
        if (!options.script.empty())
            if (const auto error = input.loadScript(options.script)) {
                std::fprintf(stderr, "%s\n", error->c_str());
                return 2;
            }
        if (game.registerScenes) game.registerScenes(engine);
        const std::string first = options.scene.empty() ? game.firstScene : options.scene;
        if (!engine.hasScene(first)) {
            std::fprintf(stderr, "--scene: there is no scene named \"%s\"\n", first.c_str());
            return 2;
        }
        if (!options.untilScene.empty() && !engine.hasScene(options.untilScene)) {
            std::fprintf(stderr, "--until-scene: there is no scene named \"%s\"\n", options.untilScene.c_str());
            return 2;
        }
        if (game.setup) game.setup(engine, effective);
        const StopSignals signals;
        if (!backend->open(engine, effective)) return 1;
        engine.start(first);

        for (;;) {
            if (options.seconds && engine.realTime() >= *options.seconds) break;
            const std::int64_t ticks = backend->beginFrame(engine);
            if (ticks < 0) break;
            engine.runFrame(ticks);
            backend->endFrame(engine);
            if (!options.untilScene.empty() && engine.sceneName() == options.untilScene && engine.sceneFrames() >= 1)
                break;
            if (engine.quitRequested()) break;
            if (stopSignal != 0) {
                Log::line(std::string("app: ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") +
                          " received; the run ends and saves what is pending");
                status = 128 + stopSignal;
                break;
            }
        }
        Trace::event("end");
        backend->close(engine);
        if (!options.screenshot.empty() && !backend->screenshotWritten() && status == 0) status = 1;
    }
    Log::toStderr();
    return status;
}
