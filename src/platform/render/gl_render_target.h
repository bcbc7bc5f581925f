// gl_render_target.h: an offscreen framebuffer (RGBA8 colour, 24-bit depth) for drawing without a
// window: headless screenshots, the pixel tests and the benchmarks.
#pragma once
#include <string>

#include "platform/render/gl_objects.h"
#include "platform/render/picture.h"

class GlRenderTarget {
public:
    // False with the reason when the driver cannot make a complete framebuffer of that size.
    bool create(int width, int height, std::string& error);
    void release();

    GLuint framebuffer() const { return framebuffer_.id(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GlFramebuffer framebuffer_;
    GlRenderbuffer colour_, depth_;
    int width_ = 0, height_ = 0;
};

// The pixels of a framebuffer (0: the window's back buffer), bottom row first as a Picture keeps them.
Picture readGlPixels(GLuint framebuffer, int width, int height);
