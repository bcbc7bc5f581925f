// offscreen_gl.h: a GL ES 3 context on SDL's offscreen driver (Mesa EGL, no display) and a
// framebuffer to draw into, for the window tests. Without a context the tests fail, saying why:
// every machine that builds the game is meant to draw offscreen.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/sdl_gl_window.h"
#include "platform/render/gl_render_target.h"

// Before SDL starts its video: the tests never open a visible window.
inline void useOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

struct OffscreenGl {
    std::unique_ptr<SdlGlWindow> window;
    GlRenderTarget target;

    // False with a message naming the cause; call it through ASSERT_TRUE.
    ::testing::AssertionResult open(int width, int height) {
        useOffscreenVideo();
        WindowSettings settings;
        settings.width = 16;
        settings.height = 16;
        settings.hidden = true;
        settings.resizable = false;
        settings.vsync = false;
        std::string error;
        window = SdlGlWindow::open(settings, error);
        if (!window)
            return ::testing::AssertionFailure()
                   << "no GL ES 3.0 context on SDL's offscreen driver: " << error
                   << " (Mesa's EGL and llvmpipe are needed: libegl-mesa0, libgles2, libgl1-mesa-dri)";
        if (!target.create(width, height, error))
            return ::testing::AssertionFailure() << "no offscreen framebuffer: " << error;
        return ::testing::AssertionSuccess();
    }
};
