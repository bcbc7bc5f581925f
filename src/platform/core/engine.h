// engine.h: the running engine: the scene registry, the active scene, the clocks and the frame loop.
// One frame, the same in the window and headless (only the clock and the backends differ):
//   1 input (modules read events; the pointer and UI clicks)      2 queued service callbacks
//   3 fixed steps of 0.02 s from an accumulator fed by min(real frame time, 1/3 s) x time scale:
//       pending onStarts, every enabled onFixedStep, then physics (modules) integrate and deliver
//   4 pending onStarts, every enabled onFrame     5 routines and delayed calls whose wait is over
//   6 frame-end modules (audio mix), render       7 removals, then a requested scene load
// One frame, one time scale: the value in force when the fixed steps start is what the steps, the
// scaled frame time and every read of the scale use for the rest of the frame.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/kind_cast.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/time/routine.h"

class PrefsStore;

// An engine part outside the core (physics, input, UI, audio, render, services) hooks in here.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void input(Engine&) {}                        // step 1
    virtual void services(Engine&) {}                     // step 2, after the queued callbacks
    virtual void physicsStep(Engine&, float stepSeconds) { (void)stepSeconds; }   // step 3
    virtual void frameEnd(Engine&) {}                     // step 6, before render (audio mix)
    virtual void render(Engine&) {}                       // step 6
    virtual void sceneUnloaded(Engine&) {}                // step 7, after the old scene is gone
    virtual void sceneBuilt(Engine&) {}                   // step 7, after the new scene's onCreates
};

using SceneBuilder = std::function<void(Scene&)>;

struct EngineConfig {
    double ticksPerSecond = 60;             // headless: the frame rate (a frame is one tick)
    std::filesystem::path assetsRoot;
    std::filesystem::path dataDir;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class Engine {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kStepsPerSecond = 50;

    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();   // removes every object (onDestroy runs), then every handle reads empty

    // The running engine, or nullptr: the one whose frame, scene load or start is under way, else the
    // one made last. Only for the static facades that game code calls without an object at hand
    // (Time, Screen, Pointer::primary, Camera::main, the game's Ad, Orvo and shared-state statics) and
    // for the trace line's clock; engine code reaches its engine through the object's scene.
    static Engine* current();

    // Everything this engine's objects share: handle slots, physics registries, the world hold.
    World& world() { return world_; }

    // Scenes
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    void start(const std::string& firstScene);       // builds the first scene now
    bool loadScene(const std::string& name);          // at the end of the frame; unknown: logs, false
    bool loadPending() const { return !pendingLoad_.empty(); }
    Scene& scene() { return scene_; }
    const std::string& sceneName() const { return scene_.name(); }

    // The frame loop
    void runFrame(std::int64_t ticks = 1);            // one frame whose real length is `ticks`
    std::uint64_t sceneFrames() const { return sceneFrames_; }   // frames of the active scene so far
    std::uint64_t sceneSteps() const { return sceneSteps_; }
    std::uint64_t totalFrames() const { return totalFrames_; }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // The game's wish for the window's full screen (a setting); a window backend takes and applies it.
    void requestFullscreen(bool on) { fullscreenRequest_ = on ? 1 : 0; }
    int takeFullscreenRequest() {   // 1 on, 0 off, -1 none since the last take
        const int r = fullscreenRequest_;
        fullscreenRequest_ = -1;
        return r;
    }
    bool shuttingDown() const { return shuttingDown_; }   // the destructor is removing everything

    // Time
    float deltaTime() const;                 // 0.02 in a fixed step, else the scaled frame time
    float timeScale() const;                 // the frame's value once its fixed steps have begun
    void setTimeScale(float scale);          // traced as `timescale` when it changes
    double realTime() const;                 // seconds of the run's clock (integer ticks)
    std::int64_t realTicks() const { return ticks_; }
    double ticksPerSecond() const { return config_.ticksPerSecond; }
    double gameTime() const;                 // scaled seconds summed over frames
    // Where the clocks stand between frames. A replay resumes its song's run from the value recorded when
    // the song scene was built (platform/input/replay.h): the fixed steps fall in the same frames.
    struct Clock {
        std::int64_t ticks = 0;
        double gameTicks = 0;
        double stepAccumulator = 0;
        std::uint64_t frames = 0;
    };
    Clock clock() const { return {ticks_, gameTicks_, accumulator_, totalFrames_}; }
    void setClock(const Clock& c);   // between frames only
    bool inFixedStep() const { return phase_ == Phase::FixedStep; }

    // Work queued for the main thread (services); delivered at step 2, in order. Thread-safe.
    void post(std::function<void()> callback);

    // Modules, run in the order added.
    template <class M, class... Args>
    M& addModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *m;
        modules_.push_back(std::move(m));
        return ref;
    }
    template <class M>
    M* module() const {
        for (const auto& m : modules_)
            if (auto* t = kindCast<M>(m.get())) return t;
        return nullptr;
    }

    const EngineConfig& config() const { return config_; }
    int screenWidth() const { return config_.screenWidth; }
    int screenHeight() const { return config_.screenHeight; }
    void setScreenSize(int w, int h) { config_.screenWidth = w; config_.screenHeight = h; }

    // The preferences store of this run (may be absent in small tests: reads give defaults).
    PrefsStore* prefs() const { return prefs_.get(); }
    void setPrefs(std::unique_ptr<PrefsStore> store);

    // Routine and delayed-call scheduling (used through Component and the waits of routine.h).
    void scheduleRoutine(Routine::Handle h, Wait::Kind kind, double seconds);
    void scheduleCall(Component& owner, const char* name, double seconds, std::function<void()> call);
    void startRoutine(Component& owner, Routine routine);

private:
    int fullscreenRequest_ = -1;
    friend class Scene;
    friend class Component;
    enum class Phase { Idle, Input, Services, FixedStep, Frame, Routines, Render, End };

    void runPendingStarts(std::uint64_t serialLimit);
    void runFixedStepHooks(std::uint64_t serialLimit);
    void runFrameHooks(std::uint64_t serialLimit);
    void resumeWaits();
    void endOfFrame();
    void buildScene(const std::string& name);
    void forgetComponent(Component& c);
    std::uint64_t nextSerial() { return ++serial_; }

    struct WaitEntry {
        Wait::Kind kind;
        Routine::Handle handle;            // routines
        Ref<Component> owner;
        std::function<void()> call;        // delayed calls
        const char* name = nullptr;
        double start = 0;                  // ticks of the matching clock
        double length = 0;                 // ticks to wait
        std::uint64_t frame = 0;           // the frame it was made in
    };

    EngineConfig config_;
    World world_;                         // before the scene: its objects leave the world as they go
    Scene scene_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::string pendingLoad_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unique_ptr<PrefsStore> prefs_;

    std::vector<Component*> pendingStart_;
    std::vector<WaitEntry> waits_;
    std::vector<WaitEntry> waitsSpare_;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> postedSwap_;

    Phase phase_ = Phase::Idle;
    std::uint64_t serial_ = 0;
    std::int64_t ticks_ = 0;              // the run's clock
    double gameTicks_ = 0;                // scaled ticks
    double accumulator_ = 0;              // ticks x steps per second, a step costs ticksPerSecond
    float timeScale_ = 1;                 // as last set
    float frameScale_ = 1;                // the frame's value
    float frameDelta_ = 0;                // the frame's scaled time
    std::uint64_t sceneFrames_ = 0;
    std::uint64_t sceneSteps_ = 0;
    std::uint64_t totalFrames_ = 0;
    bool quit_ = false;
    bool shuttingDown_ = false;
};

// Short forms for game code: the running engine's time (through Engine::current()).
namespace Time {
inline float deltaTime() { return Engine::current()->deltaTime(); }
inline float timeScale() { return Engine::current()->timeScale(); }
inline void setTimeScale(float s) { Engine::current()->setTimeScale(s); }
inline double realTime() { return Engine::current()->realTime(); }
}  // namespace Time
