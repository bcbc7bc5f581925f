// The browser backend. The canvas, its WebGL 2 context and the Web Audio output come from SDL2 built
// for emscripten (SdlGlWindow, SdlAudioOutput, SdlPointerEvents), so the browser shares the desktop's
// input (SdlEventPump), drawing and sound code; what differs is the clock and that the browser presents
// the frame itself when the callback returns (no swap, no pacing).
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/app/sdl_event_pump.h"
#include "platform/app/sdl_gl_window.h"
#include "platform/app/web_backends.h"
#include "platform/audio/null_audio_output.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"

namespace {

constexpr double kNanosecondsPerSecond = 1e9;

// Whether the page's Web Audio context runs: it waits for a gesture on most browsers, and the page
// suspends it while the tab is hidden. No context at all (no sound) counts as running.
// The body is JavaScript.
// clang-format off
bool audioRunning() {
    return EM_ASM_INT({
        const sdl = Module['SDL2'];
        return !sdl || !sdl.audioContext || sdl.audioContext.state == 'running' ? 1 : 0;
    }) != 0;
}
// clang-format on

std::string hertz(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", rate);
    return text;
}

class BrowserBackend final : public WebBackend {
public:
    BrowserBackend(bool fixedRate, double frameRate) : fixedRate_(fixedRate), frameRate_(frameRate) {}

    double ticksPerSecond() const override { return fixedRate_ ? frameRate_ : kNanosecondsPerSecond; }

    bool open(Engine& engine, const RunOptions&) override {
        WindowSettings settings;   // resizable: the canvas takes its size from the page's CSS
        std::string error;
        window_ = SdlGlWindow::open(settings, error);
        if (!window_) {
            Log::line("app: cannot draw in the page: " + error + "; the browser needs WebGL 2");
            return false;
        }
        renderer_ = GlRenderer::install(engine, error);
        if (!renderer_) {
            Log::line("gl: cannot draw in the page: " + error);
            return false;
        }
        // The game's screen is the canvas's pixels (CSS size times the device's pixel ratio).
        followDrawable(engine, *renderer_, *window_, drawing_);
        if (fixedRate_)
            NullAudioOutput::install(engine, 0);   // pulled on the simulated clock
        else
            audio_ = SdlAudioOutput::open(engine);
        input_ = engine.module<InputModule>();
        const PixelSize d = window_->drawableSize();
        Log::line("app: canvas " + std::to_string(d.width) + " x " + std::to_string(d.height) + " pixels (" +
                  (fixedRate_ ? "fixed rate " + hertz(frameRate_) + " Hz, silent"
                              : std::string("browser clock, sound ") + (audio_ ? "Web Audio" : "off")) +
                  ")");
        last_ = emscripten_get_now();
        return true;
    }

    std::int64_t beginFrame(Engine& engine) override {
        const SdlFrameEvents events = events_.poll(input_, *window_, audio_ ? audio_->device() : SDL_AudioDeviceID{0});
        if (events.audioDeviceLost && audio_) audio_->deviceLost(engine);
        if (events.closed) return -1;   // the page is going away: the run ends and saves what is pending
        followDrawable(engine, *renderer_, *window_, drawing_);
        if (fixedRate_) return 1;

        // The game's clock runs only while the sound's does: a frame while the audio is held takes
        // no time, and the clock starts again from the moment it runs again.
        const double now = emscripten_get_now();   // milliseconds
        const bool running = !audio_ || audioRunning();
        const double elapsedMs = running && wasRunning_ ? now - last_ : 0;
        wasRunning_ = running;
        last_ = now;
        return static_cast<std::int64_t>(elapsedMs * 1e6);
    }

    void close(Engine&) override {
        audio_.reset();
        if (renderer_) renderer_->releaseGl();
        renderer_ = nullptr;
        window_.reset();
        SDL_Quit();
    }

    void setDrawing(bool draw) override { drawing_ = draw; }

private:
    bool fixedRate_ = false;
    double frameRate_ = 60;
    bool drawing_ = true;
    std::unique_ptr<SdlGlWindow> window_;
    std::unique_ptr<SdlAudioOutput> audio_;
    GlRenderer* renderer_ = nullptr;
    InputModule* input_ = nullptr;
    SdlEventPump events_;
    double last_ = 0;
    bool wasRunning_ = false;
};

}   // namespace

std::unique_ptr<Backend> makeWebBackend(const RunOptions& options) {
    return std::make_unique<BrowserBackend>(false, options.frameRate);
}

std::unique_ptr<Backend> makeWebFixedRateBackend(const RunOptions& options) {
    return std::make_unique<BrowserBackend>(true, options.frameRate);
}

Backends webBackends(bool fixedRate) {
    Backends backends;
    backends.window = fixedRate ? makeWebFixedRateBackend : makeWebBackend;
    return backends;
}
