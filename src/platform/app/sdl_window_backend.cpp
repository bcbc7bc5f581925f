// The window backend: an SDL2 window with a GL ES 3 context, the SDL audio device, mouse, touch and keys.
// Its clock is the real one in nanoseconds; each frame reports the time measured since the last
// (the engine caps it). The swap waits for the display's vertical blank; where the driver does
// not (offscreen, some X servers) the frame sleeps out the rest of the display's period instead.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/app/sdl_event_pump.h"
#include "platform/app/sdl_gl_window.h"
#include "platform/app/window_backends.h"
#include "platform/audio/sdl_audio_output.h"
#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/input/keyboard.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/picture_file.h"

namespace {

// One tick is a nanosecond, so a frame at 60 Hz is about 16.7 million ticks.
constexpr double kNanosecondsPerSecond = 1e9;

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

// Between open and close the run calls beginFrame and endFrame in pairs. last_ ties the two
// together: beginFrame sets it to measure the frame's length, and endFrame counts from it to pace
// the display.
class SdlWindowBackend final : public Backend {
public:
    double ticksPerSecond() const override { return kNanosecondsPerSecond; }

    // A missing window or renderer fails the open and so ends the run; missing sound or input is
    // only logged, and the run goes on without it.
    bool open(Engine& engine, const RunOptions& options) override {
        options_ = options;
        WindowSettings settings;
        // The window's size stays at the WindowSettings default; the engine's screen size is then
        // taken from the drawable.
        settings.fullscreen = options.fullscreen;
        std::string error;
        window_ = SdlGlWindow::open(settings, error);
        if (!window_) {
            Log::line("app: cannot open the game window: " + error +
                      "; run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without a display");
            return false;
        }
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        // Speaks up only when the offscreen driver was not asked for through the environment.
        if (window_->videoDriver() == "offscreen" && !(asked && std::strcmp(asked, "offscreen") == 0))
            Log::line("app: there is no display, so the window is drawn offscreen where nobody sees it; "
                      "use --headless for runs without a display");

        renderer_ = GlRenderer::install(engine, error);
        if (!renderer_) {
            Log::line("gl: cannot draw in the window: " + error);
            return false;
        }
        // Done within open so the engine has the real screen size before its first scene starts.
        followDrawable(engine, *renderer_, *window_);
        audio_ = SdlAudioOutput::open(engine);
        input_ = engine.module<InputModule>();
        if (!input_) Log::line("app: the engine has no input module; mouse and touch go unread");

        const PixelSize d = window_->drawableSize();
        Log::line("app: window " + std::to_string(d.width) + " x " + std::to_string(d.height) + " pixels (video " +
                  window_->videoDriver() + ", vsync " + (window_->vsync() ? "on" : "off") + ", sound " +
                  (audio_ ? audio_->driver() + " " + std::to_string(audio_->bufferFrames()) + " frames" : "off") + ")");
        // The clock starts at the end of open, so the time spent opening the window and the sound
        // is not part of the first frame.
        frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

    std::int64_t beginFrame(Engine& engine) override {
        // F11 (a key press of the frame before, from the player or a script) toggles the full screen.
        if (input_ && input_->keyboard().pressed(Key::F11)) toggleFullscreen();
        // A negative wish means no request, 1 turns the full screen on and 0 turns it off. It is
        // handled after F11, so the request wins when both come in one frame.
        if (const int wish = engine.takeFullscreenRequest(); wish >= 0) setFullscreen(wish == 1);
        const SdlFrameEvents events = events_.poll(input_, *window_, audio_ ? audio_->device() : SDL_AudioDeviceID{0});
        if (events.closed) closed_ = true;
        if (events.audioDeviceLost && audio_) audio_->deviceLost(engine);
        if (closed_) return -1;
        // Follows the poll, so a resize just read already applies to the frame about to run.
        followDrawable(engine, *renderer_, *window_);

        const std::uint64_t now = SDL_GetPerformanceCounter();
        // For example, 166,667 counts at 10 MHz are 0.0166667 s. Each frame starts from the count
        // that ended the one before, so no time is lost between them.
        const double elapsed = static_cast<double>(now - last_) / frequency_;
        last_ = now;
        return static_cast<std::int64_t>(elapsed * kNanosecondsPerSecond);
    }

    void endFrame(Engine& engine) override {
        if (!options_.screenshot.empty() && !shotTaken_ && engine.realTime() >= options_.shotAt) {
            // Set before the file is written, so a failed save is not tried again every frame;
            // shotWritten_ keeps the outcome.
            shotTaken_ = true;
            // Read before the swap, since the back buffer's contents are undefined after it.
            const Picture shot = renderer_->readPixels();
            const auto error = savePng(shot, options_.screenshot);
            shotWritten_ = !error;
            if (error)
                Log::line("screenshot: cannot write " + options_.screenshot.string() + ": " + *error);
            else
                Log::line("screenshot: wrote " + options_.screenshot.string() + " (" + std::to_string(shot.width()) +
                          " x " + std::to_string(shot.height()) + ", t=" + seconds(engine.realTime()) + " s)");
        }
        window_->swap();

        // Pacing where the swap did not wait: sleep out the rest of the display's frame.
        const double period = window_->refreshSeconds();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last_) / frequency_;
        // spent covers the game's work and the swap. At 60 Hz the period is 16.67 ms: after 4 ms
        // the thread sleeps about 12.67 ms, while after 16.3 ms less than half a millisecond is
        // left and it does not sleep.
        if (spent < period - 0.0005)
            std::this_thread::sleep_for(std::chrono::duration<double>(period - spent));
    }

    bool screenshotWritten() const override { return shotWritten_; }

    void close(Engine& engine) override {
        if (!options_.screenshot.empty() && !shotTaken_ && window_)
            Log::line("screenshot: the run ended at " + seconds(engine.realTime()) + " s, before --shot-at " +
                      seconds(options_.shotAt) + " s; " + options_.screenshot.string() + " is not written");
        audio_.reset();   // the device stops pulling before the mixer goes with the engine
        // GL objects can only be deleted while their context exists, so this comes before window_
        // is reset.
        if (renderer_) renderer_->releaseGl();
        renderer_ = nullptr;
        window_.reset();
        SDL_Quit();
    }

private:
    bool fullscreen() const {
        // SDL_WINDOW_FULLSCREEN_DESKTOP is made of more than one bit and shares one with
        // SDL_WINDOW_FULLSCREEN, so the whole mask is compared.
        return (SDL_GetWindowFlags(window_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    void setFullscreen(bool on) {
        // The state is asked of the window each time, not remembered, so a repeated request
        // changes nothing.
        if (on == fullscreen()) return;
        if (SDL_SetWindowFullscreen(window_->window(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Log::line(std::string("app: cannot switch the full screen: ") + SDL_GetError());
    }
    void toggleFullscreen() { setFullscreen(!fullscreen()); }

    RunOptions options_;
    std::unique_ptr<SdlGlWindow> window_;
    std::unique_ptr<SdlAudioOutput> audio_;
    GlRenderer* renderer_ = nullptr;
    InputModule* input_ = nullptr;
    // Kept for the whole run because a press can last over many frames.
    SdlEventPump events_;
    // Replaced in open by the counter's real rate, in counts per second.
    double frequency_ = 1;
    std::uint64_t last_ = 0;
    bool closed_ = false;
    bool shotTaken_ = false;
    bool shotWritten_ = false;
};

}  // namespace

// The options are not needed yet: open receives them and keeps its own copy.
std::unique_ptr<Backend> makeWindowBackend(const RunOptions&) { return std::make_unique<SdlWindowBackend>(); }
