#include "platform/app/sdl_gl_window.h"

#include <SDL.h>

#include <algorithm>

namespace {

void setContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

}  // namespace

std::unique_ptr<SdlGlWindow> SdlGlWindow::open(const WindowSettings& settings, std::string& error) {
    if (settings.forceOffscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The forced driver is for this start only; the environment rules again afterwards.
    if (settings.forceOffscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        error = std::string("SDL cannot start its video (") + SDL_GetError() + ")";
        return nullptr;
    }
    std::unique_ptr<SdlGlWindow> w(new SdlGlWindow());
    if (const char* driver = SDL_GetCurrentVideoDriver()) w->driver_ = driver;

    // A portrait window taller than the screen would open cut off: keep it inside the usable area.
    int width = settings.width, height = settings.height;
    SDL_Rect usable;
    // (The offscreen driver's display is made up: its windows keep the size asked for.)
    if (!settings.hidden && !settings.fullscreen && w->driver_ != "offscreen" &&
        SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        height > usable.h * 9 / 10) {
        const int fitted = usable.h * 9 / 10;
        width = std::max(1, width * fitted / height);
        height = fitted;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Four samples smooth the cubes' edges where the driver offers them; a plain buffer otherwise.
    // Offscreen windows draw into framebuffers of their own, so they ask for nothing extra.
    const bool tryMultisample = !settings.hidden;
    for (int attempt = tryMultisample ? 0 : 1; attempt < 2 && !w->context_; ++attempt) {
        setContextAttributes(attempt == 0 ? 4 : 0);
        w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
        if (!w->window_) {
            error = std::string("SDL cannot open a GL ES 3.0 window (") + SDL_GetError() + ")";
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (!w->context_) {
            error = std::string("SDL cannot make a GL ES 3.0 context (") + SDL_GetError() + ")";
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
        }
    }
    if (!w->context_) return nullptr;   // the destructor quits the video again
    error.clear();

    w->vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w->window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        w->refreshSeconds_ = 1.0 / mode.refresh_rate;
    return w;
}

SdlGlWindow::~SdlGlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize SdlGlWindow::drawableSize() const {
    PixelSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

PixelSize SdlGlWindow::windowSize() const {
    PixelSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

void SdlGlWindow::swap() { SDL_GL_SwapWindow(window_); }
