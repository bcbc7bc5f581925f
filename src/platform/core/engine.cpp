#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log/log.h"
#include "platform/log/trace.h"
#include "platform/store/prefs_store.h"

namespace {

// The documented current-engine accessor (engine.h), the one piece of process-wide engine state.
Engine* gCurrent = nullptr;

// Makes an engine current while it runs a frame, a start or its shutdown, so the static facades
// answer for the engine at work when two are stepped side by side.
class CurrentEngine {
public:
    explicit CurrentEngine(Engine* e) : previous_(gCurrent) { gCurrent = e; }
    ~CurrentEngine() { gCurrent = previous_; }
    CurrentEngine(const CurrentEngine&) = delete;
    CurrentEngine& operator=(const CurrentEngine&) = delete;

private:
    Engine* previous_;
};

}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)), scene_(*this) {
    if (config_.ticksPerSecond <= 0) config_.ticksPerSecond = 60;
    gCurrent = this;
}

Engine::~Engine() {
    Engine* const before = gCurrent;
    gCurrent = this;   // the onDestroys below see this engine
    shuttingDown_ = true;
    for (const auto& o : scene_.objects_) scene_.remove(*o);
    scene_.removePending();
    for (WaitEntry& w : waits_)
        if (w.handle) w.handle.destroy();
    waits_.clear();
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted_.clear();
    }
    modules_.clear();
    prefs_.reset();   // a clean exit flushes the store
    gCurrent = before == this ? nullptr : before;
    world_.handles().close();   // handles that outlive the engine read empty
}

Engine* Engine::current() { return gCurrent; }

void Engine::setPrefs(std::unique_ptr<PrefsStore> store) { prefs_ = std::move(store); }

// --- scenes --------------------------------------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool Engine::hasScene(const std::string& name) const { return builders_.count(name) != 0; }

void Engine::start(const std::string& firstScene) {
    const CurrentEngine current(this);
    if (!hasScene(firstScene)) {
        Log::line("scene: there is no scene named \"" + firstScene + "\"; the run starts with an empty scene");
        scene_.name_ = firstScene;
        return;
    }
    buildScene(firstScene);
}

bool Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::line("scene: cannot load \"" + name + "\": no scene of that name is registered; the current scene stays");
        return false;
    }
    pendingLoad_ = name;
    return true;
}

void Engine::buildScene(const std::string& name) {
    // The name is the active scene's while it is built, so creation steps (and trace lines) see it.
    scene_.name_ = name;
    sceneFrames_ = 0;
    sceneSteps_ = 0;
    scene_.beginBuild();
    builders_.at(name)(scene_);
    Trace::event("scene").kv("name", name);
    scene_.endBuild();
    for (auto& m : modules_) m->sceneBuilt(*this);
}

// --- time ----------------------------------------------------------------------------------------------

float Engine::deltaTime() const { return phase_ == Phase::FixedStep ? kFixedStep : frameDelta_; }

float Engine::timeScale() const {
    switch (phase_) {
        case Phase::Idle:
        case Phase::Input:
        case Phase::Services: return timeScale_;
        default: return frameScale_;
    }
}

void Engine::setTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) scale = 0;
    if (scale == timeScale_) return;
    timeScale_ = scale;
    Trace::event("timescale").kv("value", Trace::shortFloat(scale));
}

double Engine::realTime() const { return static_cast<double>(ticks_) / config_.ticksPerSecond; }

void Engine::setClock(const Clock& c) {
    ticks_ = c.ticks;
    gameTicks_ = c.gameTicks;
    accumulator_ = c.stepAccumulator;
    totalFrames_ = c.frames;
}

double Engine::gameTime() const { return gameTicks_ / config_.ticksPerSecond; }

void Engine::post(std::function<void()> callback) {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(callback));
}

// --- the frame -----------------------------------------------------------------------------------------

void Engine::runFrame(std::int64_t ticks) {
    const CurrentEngine current(this);
    if (ticks < 0) ticks = 0;
    ticks_ += ticks;
    ++sceneFrames_;
    ++totalFrames_;

    // 1. Input.
    phase_ = Phase::Input;
    for (auto& m : modules_) m->input(*this);

    // 2. Service callbacks queued for the main thread, in order.
    phase_ = Phase::Services;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        postedSwap_.swap(posted_);
    }
    for (auto& cb : postedSwap_)
        if (cb) cb();
    postedSwap_.clear();
    for (auto& m : modules_) m->services(*this);

    // 3. Fixed steps. The frame's time scale is fixed here; the frame time is capped like the
    // accumulator so the per-frame and per-step clocks never drift apart after a hitch.
    frameScale_ = timeScale_;
    const double cappedTicks = std::min(static_cast<double>(ticks), config_.ticksPerSecond / 3.0);
    frameDelta_ = static_cast<float>(cappedTicks / config_.ticksPerSecond * frameScale_);
    gameTicks_ += cappedTicks * frameScale_;
    phase_ = Phase::FixedStep;
    if (frameScale_ > 0) {
        accumulator_ += cappedTicks * kStepsPerSecond * frameScale_;
        while (accumulator_ >= config_.ticksPerSecond) {
            accumulator_ -= config_.ticksPerSecond;
            ++sceneSteps_;
            const std::uint64_t limit = serial_ + 1;
            runPendingStarts(limit);
            runFixedStepHooks(limit);
            for (auto& m : modules_) m->physicsStep(*this, kFixedStep);
        }
    }

    // 4. Frame hooks.
    phase_ = Phase::Frame;
    {
        const std::uint64_t limit = serial_ + 1;
        runPendingStarts(limit);
        runFrameHooks(limit);
    }

    // 5. Routines and delayed calls.
    phase_ = Phase::Routines;
    resumeWaits();

    // 6. Audio mix and render.
    phase_ = Phase::Render;
    for (auto& m : modules_) m->frameEnd(*this);
    for (auto& m : modules_) m->render(*this);

    // 7. Removals, then a requested scene load.
    phase_ = Phase::End;
    endOfFrame();
    phase_ = Phase::Idle;
}

void Engine::runPendingStarts(std::uint64_t serialLimit) {
    // Index loop: an onStart may create components (they wait for the next pass).
    for (std::size_t i = 0; i < pendingStart_.size();) {
        Component* c = pendingStart_[i];
        if (c->serial_ < serialLimit && c->created_ && !c->object().removalPending() && c->activeAndEnabled()) {
            pendingStart_.erase(pendingStart_.begin() + static_cast<std::ptrdiff_t>(i));
            c->started_ = true;
            c->onStart();
        } else {
            ++i;
        }
    }
}

void Engine::runFixedStepHooks(std::uint64_t serialLimit) {
    auto& objects = scene_.objects_;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Object* o = objects[i].get();
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            // The switch is checked as each hook is reached.
            if (c->serial_ < serialLimit && c->started_ && c->enabled_ && o->active()) c->onFixedStep();
        }
    }
}

void Engine::runFrameHooks(std::uint64_t serialLimit) {
    auto& objects = scene_.objects_;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Object* o = objects[i].get();
        for (std::size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            if (c->serial_ < serialLimit && c->started_ && c->enabled_ && o->active()) c->onFrame();
        }
    }
}

// --- routines and delayed calls ------------------------------------------------------------------------

void Engine::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    h.promise().owner = Ref<Component>(&owner);
    h.resume();   // the first part runs inside the call that starts it
    if (h.done()) h.destroy();
}

void Engine::scheduleRoutine(Routine::Handle h, Wait::Kind kind, double seconds) {
    WaitEntry w;
    w.kind = kind;
    w.handle = h;
    w.owner = h.promise().owner;
    w.frame = totalFrames_;
    if (kind == Wait::Kind::GameSeconds || kind == Wait::Kind::Call) {
        w.start = gameTicks_;
        w.length = seconds * config_.ticksPerSecond;
    } else if (kind == Wait::Kind::RealSeconds) {
        w.start = static_cast<double>(ticks_);
        w.length = seconds * config_.ticksPerSecond;
    }
    waits_.push_back(std::move(w));
}

void Engine::scheduleCall(Component& owner, const char* name, double seconds, std::function<void()> call) {
    WaitEntry w;
    w.kind = Wait::Kind::Call;
    w.owner = Ref<Component>(&owner);
    w.call = std::move(call);
    w.name = name;
    w.start = gameTicks_;
    w.length = seconds * config_.ticksPerSecond;
    w.frame = totalFrames_;
    waits_.push_back(std::move(w));
}

void Engine::resumeWaits() {
    // Waits made while resuming wait for a later frame: only those present now are looked at.
    const std::size_t count = waits_.size();
    std::size_t keep = 0;
    for (std::size_t i = 0; i < count; ++i) {
        WaitEntry& w = waits_[i];
        bool ready = false;
        switch (w.kind) {
            case Wait::Kind::NextFrame: ready = totalFrames_ > w.frame; break;
            case Wait::Kind::GameSeconds:
            case Wait::Kind::Call: ready = totalFrames_ > w.frame && gameTicks_ - w.start >= w.length; break;
            case Wait::Kind::RealSeconds:
                ready = totalFrames_ > w.frame && static_cast<double>(ticks_) - w.start >= w.length;
                break;
        }
        Component* owner = w.owner.get();
        if (!owner || owner->destroyed_) {
            if (w.handle) w.handle.destroy();   // the routine ends with its component
            w.handle = {};
            continue;
        }
        if (!ready) {
            if (keep != i) waits_[keep] = std::move(w);
            ++keep;
            continue;
        }
        // Take the entry out before running it: the routine may register a new wait. Field by field, so
        // the slot left behind holds no handle and nothing reads a moved-from entry.
        waitsSpare_.push_back(WaitEntry{.kind = w.kind,
                                        .handle = std::exchange(w.handle, {}),
                                        .owner = std::move(w.owner),
                                        .call = std::move(w.call),
                                        .name = w.name,
                                        .start = w.start,
                                        .length = w.length,
                                        .frame = w.frame});
    }
    // Close the gap left by finished entries while keeping those added during this pass (none yet).
    waits_.erase(waits_.begin() + static_cast<std::ptrdiff_t>(keep), waits_.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i < waitsSpare_.size(); ++i) {
        WaitEntry& run = waitsSpare_[i];
        if (!run.owner) {
            if (run.handle) run.handle.destroy();
            continue;
        }
        if (run.handle) {
            Routine::Handle h = run.handle;
            h.resume();
            if (h.done()) h.destroy();
        } else if (run.call) {
            run.call();
        }
    }
    waitsSpare_.clear();
}

void Engine::forgetComponent(Component& c) {
    auto it = std::find(pendingStart_.begin(), pendingStart_.end(), &c);
    if (it != pendingStart_.end()) pendingStart_.erase(it);
}

// --- end of frame --------------------------------------------------------------------------------------

void Engine::endOfFrame() {
    scene_.removePending();
    if (pendingLoad_.empty()) return;
    std::string next;
    next.swap(pendingLoad_);
    Trace::event("unload").kv("name", scene_.name());
    scene_.unloadAllButKept();
    for (auto& m : modules_) m->sceneUnloaded(*this);
    buildScene(next);
}
