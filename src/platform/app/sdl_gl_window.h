// sdl_gl_window.h: an SDL2 window with a GL ES 3.0 context, current on the calling thread for its
// whole life. Hidden windows serve offscreen drawing: with SDL_VIDEODRIVER=offscreen (Mesa EGL) no
// display is needed at all.
#pragma once
#include <memory>
#include <string>

struct SDL_Window;

struct WindowSettings {
    std::string title = "Cleave";
    int width = 540;         // in the window system's units (points on a high-DPI screen)
    int height = 960;
    bool hidden = false;
    bool resizable = true;
    bool fullscreen = false;   // the desktop's full screen, at its own resolution
    bool vsync = true;
    bool forceOffscreen = false;   // use SDL's offscreen video driver whatever the environment says
};

struct PixelSize {
    int width = 0, height = 0;
};

class SdlGlWindow {
public:
    // Starts SDL's video, makes the window and the context; nullptr and the reason when it cannot.
    static std::unique_ptr<SdlGlWindow> open(const WindowSettings& settings, std::string& error);
    ~SdlGlWindow();   // the context, the window, then SDL's video
    SdlGlWindow(const SdlGlWindow&) = delete;
    SdlGlWindow& operator=(const SdlGlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    PixelSize drawableSize() const;   // the back buffer, in pixels
    PixelSize windowSize() const;     // in the units of mouse positions
    bool vsync() const { return vsync_; }                 // the swap waits for the display
    double refreshSeconds() const { return refreshSeconds_; }   // the display's frame, or 1/60 s
    const std::string& videoDriver() const { return driver_; }
    void swap();

private:
    SdlGlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    double refreshSeconds_ = 1.0 / 60.0;
    std::string driver_;
};
