// The headless backend with a screenshot: the simulated clock and the silent audio of a plain
// headless run, plus a hidden GL context on SDL's offscreen driver (Mesa EGL, no display needed)
// that draws into a framebuffer of the run's screen size. Only the frame at --shot-at is drawn,
// so the rest of the run goes as fast as any headless run.
#include <cstdio>

#include "platform/app/window_backends.h"
#include "platform/app/sdl_gl_window.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/gl_render_target.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/picture_file.h"

namespace {

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

class HeadlessShotBackend final : public Backend {
public:
    explicit HeadlessShotBackend(const RunOptions& options) : clock_(makeHeadlessBackend(options)), options_(options) {}

    double ticksPerSecond() const override { return clock_->ticksPerSecond(); }

    bool open(Engine& engine, const RunOptions& options) override {
        if (!clock_->open(engine, options)) return false;
        const std::string cannot = "gl: cannot draw offscreen, so " + options_.screenshot.string() + " is not written: ";
        WindowSettings settings;
        settings.width = 16;   // the window only carries the context; frames go to the framebuffer
        settings.height = 16;
        settings.hidden = true;
        settings.resizable = false;
        settings.vsync = false;
        settings.forceOffscreen = true;
        std::string error;
        window_ = SdlGlWindow::open(settings, error);
        if (!window_) {
            Log::line(cannot + error);
            return true;   // the run itself goes on headless
        }
        renderer_ = GlRenderer::install(engine, error);
        if (!renderer_ || !target_.create(engine.screenWidth(), engine.screenHeight(), error)) {
            Log::line(cannot + error);
            if (renderer_) renderer_->releaseGl();
            renderer_ = nullptr;
            window_.reset();
            return true;
        }
        renderer_->setTarget(target_.framebuffer(), target_.width(), target_.height());
        renderer_->setDrawing(false);
        return true;
    }

    std::int64_t beginFrame(Engine& engine) override {
        const std::int64_t ticks = clock_->beginFrame(engine);
        if (renderer_ && !shotTaken_ && ticks >= 0) {
            // The frame about to run ends at this time on the simulated clock; a hair of tolerance
            // so that --shot-at 1 at 60 Hz takes frame 60, not 61.
            const double frameTime = static_cast<double>(engine.realTicks() + ticks) / ticksPerSecond();
            if (frameTime >= options_.shotAt - 1e-9) renderer_->setDrawing(true);
        }
        return ticks;
    }

    void endFrame(Engine& engine) override {
        clock_->endFrame(engine);
        if (!renderer_ || !renderer_->drawing()) return;
        renderer_->setDrawing(false);
        shotTaken_ = true;
        const Picture shot = renderer_->readPixels();
        const auto error = savePng(shot, options_.screenshot);
        shotWritten_ = !error;
        if (error)
            Log::line("screenshot: cannot write " + options_.screenshot.string() + ": " + *error);
        else
            Log::line("screenshot: wrote " + options_.screenshot.string() + " (" + std::to_string(shot.width()) + " x " +
                      std::to_string(shot.height()) + ", t=" + seconds(engine.realTime()) + " s, offscreen)");
    }

    bool screenshotWritten() const override { return shotWritten_; }

    void close(Engine& engine) override {
        if (renderer_ && !shotTaken_)
            Log::line("screenshot: the run ended at " + seconds(engine.realTime()) + " s, before --shot-at " +
                      seconds(options_.shotAt) + " s; " + options_.screenshot.string() + " is not written");
        if (renderer_) renderer_->releaseGl();
        renderer_ = nullptr;
        target_.release();
        window_.reset();
        clock_->close(engine);
    }

private:
    std::unique_ptr<Backend> clock_;
    RunOptions options_;
    std::unique_ptr<SdlGlWindow> window_;
    GlRenderTarget target_;
    GlRenderer* renderer_ = nullptr;
    bool shotTaken_ = false;
    bool shotWritten_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessShotBackend(const RunOptions& options) {
    return std::make_unique<HeadlessShotBackend>(options);
}
