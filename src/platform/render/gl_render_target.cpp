/*
 * Builds an offscreen framebuffer from two renderbuffers and reads pixels back from any
 * framebuffer. Creation drops the old target first and records the size last, so after a failure
 * the target is empty with size 0 x 0. Both parts change GL bindings that the caller may rely on:
 * creating leaves framebuffer 0 bound, reading leaves the framebuffer it read.
 */
#include "platform/render/gl_render_target.h"

#include <cstdio>
#include <vector>

bool GlRenderTarget::create(int width, int height, std::string& error) {
    release();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width < 1 || height < 1 || width > maxSize || height > maxSize) {
        error = "an offscreen picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is outside what the driver allows (1 to " + std::to_string(maxSize) + " a side)";
        return false;
    }
    framebuffer_ = makeGlFramebuffer();
    colour_ = makeGlRenderbuffer();
    depth_ = makeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, colour_.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
    // The status is that of the bound framebuffer, so it is taken before unbinding.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete (status 0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04x", status);
            return std::string(hex);
        }() + ")";
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void GlRenderTarget::release() {
    framebuffer_.reset();
    colour_.reset();
    depth_.reset();
    width_ = height_ = 0;
}

Picture readGlPixels(GLuint framebuffer, int width, int height) {
    Picture picture;
    if (width < 1 || height < 1) return picture;
    // Widening before the product matters: 30000 x 30000 x 4 is 3.6 billion, beyond a 32-bit int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows must be packed tightly to fit the buffer: with an alignment of 8, a 3 pixel row of 12
    // bytes would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    picture.assign(width, height, rgba);
    return picture;
}
