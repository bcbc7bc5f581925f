// headless.h: small helpers for tests that drive real frames of the engine without a window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/audio/null_audio_output.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/log/log.h"
#include "platform/log/trace.h"
#include "platform/physics/physics_world.h"

// An engine on the simulated clock: `fps` frames per second, one tick a frame.
struct TestEngine {
    Engine engine;

    explicit TestEngine(double fps = 60, int width = 1080, int height = 1920)
        : engine(makeConfig(fps, width, height)) {
        engine.addModule<PhysicsWorld>();
        engine.addModule<InputModule>();   // the pointer and UI clicks, so scene tests can drive them
        NullAudioOutput::install(engine);   // audio: mixed on the simulated clock, readable by tests
    }

    static EngineConfig makeConfig(double fps, int width, int height) {
        EngineConfig c;
        c.ticksPerSecond = fps;
#ifdef CLEAVE_TEST_ASSETS
        c.assetsRoot = CLEAVE_TEST_ASSETS;
#endif
        c.screenWidth = width;
        c.screenHeight = height;
        return c;
    }

    void scene(std::string name, SceneBuilder builder) { engine.registerScene(std::move(name), std::move(builder)); }
    void start(const std::string& name) { engine.start(name); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(1);
    }
    // Frames until `done` holds after a frame, at most `limit`; returns the frames run.
    int framesUntil(const std::function<bool()>& done, int limit = 100000) {
        for (int i = 1; i <= limit; ++i) {
            engine.runFrame(1);
            if (done()) return i;
        }
        return -1;
    }
    Scene& sceneObjects() { return engine.scene(); }
};

// A component whose hooks are lambdas, for tests of the loop itself.
class Probe : public Component {
public:
    std::function<void(Probe&)> create, start, frame, fixed, destroy;
    std::function<void(Probe&, Collider&)> trigger;

protected:
    void onCreate() override { if (create) create(*this); }
    void onStart() override { if (start) start(*this); }
    void onFrame() override { if (frame) frame(*this); }
    void onFixedStep() override { if (fixed) fixed(*this); }
    void onTriggerEnter(Collider& other) override { if (trigger) trigger(*this, other); }
    void onDestroy() override { if (destroy) destroy(*this); }
};

// Captures the log and the trace for the lifetime of the object.
struct Capture {
    Capture() {
        Log::startCapture();
        Trace::startCapture();
    }
    ~Capture() {
        if (Log::capturing()) Log::stopCapture();
        Trace::stopCapture();
    }
    const std::vector<std::string>& log() const { return Log::captured(); }
    const std::vector<std::string>& trace() const { return Trace::captured(); }
    // The trace lines with this event (" ev=<name>").
    std::vector<std::string> events(const std::string& name) const {
        std::vector<std::string> out;
        const std::string needle = " ev=" + name;
        for (const auto& l : Trace::captured()) {
            const auto at = l.find(needle);
            if (at != std::string::npos && (at + needle.size() == l.size() || l[at + needle.size()] == ' '))
                out.push_back(l);
        }
        return out;
    }
};

// The value of `key=` in a trace line ("" when absent).
inline std::string traceValue(const std::string& line, const std::string& key) {
    const std::string needle = " " + key + "=";
    const auto at = line.find(needle);
    if (at == std::string::npos) return "";
    const auto from = at + needle.size();
    const auto to = line.find(' ', from);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}
