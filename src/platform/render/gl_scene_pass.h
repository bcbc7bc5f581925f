// gl_scene_pass.h: the 3D part of a frame: cleared to the main camera's backdrop, every active
// renderer's mesh with its first material (opaque ones first, in scene order, then blended ones from
// the farthest in), and the live particles of every burst as camera-facing squares.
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

private:
    struct GpuMesh {
        GlVertexArray vao;
        GlBuffer vertices, indices;
        std::uint64_t version = 0;
        GLsizei indexCount = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Item {
        GpuMesh* mesh;
        const Material* material;
        Matrix4 model;
        float depth;   // the object's distance along the view axis (blended items are drawn far first)
        std::size_t order;   // scene order, which breaks ties
    };
    GpuMesh& upload(const Mesh& mesh, std::uint64_t frame);
    void drawItem(const Item& item, GlTextureCache& textures, std::uint64_t frame);

    GlProgram program_;
    GLint modelUniform_ = -1, viewProjectionUniform_ = -1, normalMatrixUniform_ = -1, colorUniform_ = -1,
          litUniform_ = -1, lightDirectionUniform_ = -1, lightColorUniform_ = -1, ambientUniform_ = -1;
    // Keyed by address: a new mesh at a freed one's address has a new version, so it is uploaded.
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleBurst*> bursts_;
    std::vector<Item> opaque_, blended_;
    std::vector<float> interleaved_;
    std::uint64_t meshUploads_ = 0;
    int drawCalls_ = 0;
    Material defaultMaterial_;
};
