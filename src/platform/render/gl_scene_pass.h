// gl_scene_pass.h: the 3D part of a frame: cleared to the main camera's backdrop, every active
// renderer's mesh with its first material (opaque ones first, grouped by program, picture and mesh,
// then blended ones from the farthest in, skipping those at alpha 0), and the live particles of every
// burst as camera-facing squares. A draw changes only the GL state that differs from the one before it.
// Each mesh is uploaded once per version; meshes no longer drawn are let go after a while.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_objects.h"
#include "platform/render/material.h"

class Engine;
class GlSpriteBatch;
class GlTextureCache;
class Mesh;
class ParticleBurst;
class Renderer;

class GlScenePass {
public:
    bool init(std::string& error);
    void release();

    void draw(Engine& engine, GlTextureCache& textures, GlSpriteBatch& sprites, std::uint64_t frame);
    void sweep(std::uint64_t frame, std::uint64_t keepFrames);

    std::uint64_t meshUploads() const { return meshUploads_; }
    std::size_t cachedMeshes() const { return meshes_.size(); }
    int drawCalls() const { return drawCalls_; }   // meshes drawn in the last frame
    // Program and picture switches in the last frame's mesh draws (opaque ones are grouped by both).
    int materialChanges() const { return materialChanges_; }
    // Pictured meshes of the last frame sampled from their picture's full-size level alone (see
    // shownAtFullSize); the switch turns that off, for comparing the two.
    int fullSizeDraws() const { return fullSizeDraws_; }
    void setFullSizeSampling(bool on) { fullSizeSampling_ = on; }

    // On: the clear is handed to the rasteriser (glFlush) as soon as it is made, so that a software
    // rasteriser's threads clear the target while the draws are still being given (see draw).
    void setClearHandedOver(bool on) { clearHandedOver_ = on; }
    std::uint64_t clearHandOvers() const { return clearHandOvers_; }

    // True when every triangle of `mesh` that faces the eye, placed by `model`, shows its picture (width x
    // height texels) at two pixels a texel or more in every direction, `pixelsPerUnit` being the camera's
    // pixels per unit at unit depth: mipmapped sampling then magnifies everywhere, which reads the
    // full-size level exactly as sampling without mipmaps does, so the two give the same pixels.
    static bool shownAtFullSize(const Mesh& mesh, const Matrix4& model, Vector3 eye, float pixelsPerUnit, int width,
                                int height);

private:
    struct GpuMesh {
        GlVertexArray vao;
        GlBuffer vertices, indices;
        std::uint64_t version = 0;
        GLsizei indexCount = 0;
        std::uint64_t lastUsed = 0;
    };
    struct MeshProgram {
        GlProgram program;
        GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, lightDirection = -1, lightColor = -1,
              ambient = -1;
        bool lit = false, pictured = false;
        Color32 lastColor{};   // the uColor set last in this frame, when hasColor
        bool hasColor = false;
        bool link(bool withLight, bool withPicture, std::string& error);
    };
    // Programs by index: lit and pictured bits.
    static constexpr int kLitBit = 1, kPicturedBit = 2, kPrograms = 4;
    struct Item {
        GpuMesh* mesh;
        GLuint texture;   // 0 without a picture
        Color32 color;
        int program;   // index into programs_
        Matrix4 model;
        float depth;   // the object's distance along the view axis (blended items are drawn far first)
        std::size_t order;   // scene order, which breaks ties
        bool fullSize;       // its picture sampled from the full-size level alone
    };
    // What is bound while the items are drawn, so that a draw changes only what differs.
    struct DrawState {
        const MeshProgram* program = nullptr;
        GLuint texture = 0;
        GLuint sampler = 0;
        GLenum frontFace = 0;   // none yet: the first draw sets it, whatever the last frame left
        GLuint vao = 0;
    };
    GpuMesh& upload(const Mesh& mesh, std::uint64_t frame);
    void drawItem(const Item& item, DrawState& state);

    MeshProgram programs_[kPrograms];
    // Keyed by address: a new mesh at a freed one's address has a new version, so it is uploaded.
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleBurst*> bursts_;
    std::vector<Item> opaque_, blended_;
    std::vector<float> interleaved_;
    std::uint64_t meshUploads_ = 0;
    int drawCalls_ = 0;
    int materialChanges_ = 0;
    int fullSizeDraws_ = 0;
    bool fullSizeSampling_ = true;
    bool clearHandedOver_ = false;
    std::uint64_t clearHandOvers_ = 0;
    GlSampler fullSizeLevel_;   // linear, from the full-size level only
    Material defaultMaterial_;
};
