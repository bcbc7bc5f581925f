/*
 * Runs a frame from start to end: it binds the target, resets the state that limits drawing, draws
 * the scene and then the UI over it, and lets both caches sweep out old entries. The passes share
 * one texture cache and one sprite batch. Once the GL objects are released, drawing and reading
 * back do nothing and a further install fails.
 */
#include "platform/render/gl_renderer.h"

#include <cstring>

#include "platform/render/gl_render_target.h"

GlRenderer* GlRenderer::install(Engine& engine, std::string& error) {
    if (GlRenderer* existing = engine.module<GlRenderer>()) {
        if (!existing->released_) return existing;
        error = "the renderer of this engine has already let its GL objects go";
        return nullptr;
    }
    // The engine cannot drop a module: one that fails here stays, released, and draws nothing.
    GlRenderer& renderer = engine.addModule<GlRenderer>();
    if (!renderer.init(error)) {
        // This also sets released_, which turns drawFrame into a no-op for the module left behind.
        renderer.releaseGl();
        return nullptr;
    }
    renderer.setTarget(0, engine.screenWidth(), engine.screenHeight());
    return &renderer;
}

bool GlRenderer::namesSoftwareRasteriser(const char* glRenderer) {
    // glGetString returns null on an error, such as having no current context.
    if (!glRenderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader"})
        if (std::strstr(glRenderer, name)) return true;
    return false;
}

bool GlRenderer::init(std::string& error) {
    released_ = false;
    softwareRasteriser_ = namesSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (!sprites_.init(error) || !scene_.init(error) || !ui_.init(error)) return false;
    scene_.setClearHandedOver(softwareRasteriser_);
    return true;
}

void GlRenderer::setTarget(GLuint framebuffer, int width, int height) {
    framebuffer_ = framebuffer;
    width_ = width;
    height_ = height;
}

void GlRenderer::render(Engine& engine) {
    if (drawing_) drawFrame(engine);
}

void GlRenderer::drawFrame(Engine& engine) {
    if (released_ || width_ < 1 || height_ < 1) return;
    // Counts only frames really drawn, so the age limit of the sweeps does not advance while
    // drawing is off.
    const std::uint64_t frame = ++framesDrawn_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    // Scissor and colour mask also limit glClear, so leftovers from earlier drawing could leave
    // parts of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // On a software rasteriser the scene pass hands its clear over at once (see GlScenePass::draw).
    scene_.draw(engine, textures_, sprites_, frame);
    ui_.draw(engine, textures_, sprites_, width_, height_, frame);
    scene_.sweep(frame, kKeepFrames);
    textures_.sweep(frame, kKeepFrames);
}

Picture GlRenderer::readPixels() const {
    if (released_) return {};
    return readGlPixels(framebuffer_, width_, height_);
}

void GlRenderer::releaseGl() {
    scene_.release();
    ui_.release();
    sprites_.release();
    textures_.release();
    released_ = true;
}
