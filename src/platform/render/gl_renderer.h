// gl_renderer.h: the GL ES 3 render module. At the frame's render step it draws the scene (see
// gl_scene_pass.h) and then the UI (gl_ui_pass.h) into its target: the window's back buffer, or an
// offscreen framebuffer. The backend that made the context installs it and says where to draw.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/gl_scene_pass.h"
#include "platform/render/gl_sprite_batch.h"
#include "platform/render/gl_texture_cache.h"
#include "platform/render/picture.h"
#include "platform/ui/gl_ui_pass.h"

class GlRenderer : public EngineModule {
public:
    // Frames an unused mesh or texture is kept before its GPU copy is let go.
    static constexpr std::uint64_t kKeepFrames = 120;

    // Adds the module to the engine (the context must be current); nullptr and the reason when the
    // shaders cannot be built. Installing twice gives the one already there.
    static GlRenderer* install(Engine& engine, std::string& error);

    // Where the frame goes: a framebuffer (0: the window's) of that size in pixels, the same as the
    // engine's screen size so that camera and UI agree with what is seen.
    void setTarget(GLuint framebuffer, int width, int height);
    GLuint targetFramebuffer() const { return framebuffer_; }
    int targetWidth() const { return width_; }
    int targetHeight() const { return height_; }

    // Off: the render step draws nothing (a headless run draws only its screenshot frame).
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    void render(Engine& engine) override;
    void drawFrame(Engine& engine);     // draws now, whatever setDrawing says
    Picture readPixels() const;         // the target as last drawn

    // Drops every GL object while the context is still current; the module draws nothing after.
    void releaseGl();

    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t meshUploads() const { return scene_.meshUploads(); }
    std::uint64_t textureUploads() const { return textures_.uploads(); }
    std::size_t cachedMeshes() const { return scene_.cachedMeshes(); }
    int meshDrawCalls() const { return scene_.drawCalls(); }
    int meshMaterialChanges() const { return scene_.materialChanges(); }
    // Pictured meshes of the last frame shown at full size or more, sampled from the full-size level.
    int meshFullSizeDraws() const { return scene_.fullSizeDraws(); }
    void setFullSizeSampling(bool on) { scene_.setFullSizeSampling(on); }
    int uiDrawCalls() const { return ui_.drawCalls(); }
    void setUiClearAreasSkipped(bool on) { ui_.setClearAreasSkipped(on); }
    double uiPixelsLeftOut() const { return ui_.pixelsLeftOut(); }
    bool hasFont() const { return ui_.hasFont(); }

    // True where the context draws in software (Mesa's llvmpipe or softpipe, SwiftShader): the frame's
    // clear is then handed to the rasteriser (glFlush) as soon as it is made; see GlScenePass::draw. A
    // GPU is left alone.
    bool softwareRasteriser() const { return softwareRasteriser_; }
    std::uint64_t clearHandOvers() const { return scene_.clearHandOvers(); }

    // Whether a GL_RENDERER string names a software rasteriser.
    static bool namesSoftwareRasteriser(const char* glRenderer);

private:
    bool init(std::string& error);

    GlTextureCache textures_;
    GlSpriteBatch sprites_;
    GlScenePass scene_;
    GlUiPass ui_;
    GLuint framebuffer_ = 0;
    int width_ = 0, height_ = 0;
    bool drawing_ = true;
    bool released_ = false;
    bool softwareRasteriser_ = false;
    std::uint64_t framesDrawn_ = 0;
};
