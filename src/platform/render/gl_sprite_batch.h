// gl_sprite_batch.h: textured, coloured quads gathered over a pass and drawn in the order given, one
// draw call per run of quads that share a texture and its sampling. The UI (screen pixels) and the
// particles (world space) both draw through it; only the matrix differs.
// A quad whose picture is shown at its own size or larger in both directions (`unminified`) samples
// the picture's full-size level alone: mipmapping would pick that level there anyway, so the pixels
// are the same, and a software rasteriser skips working out the level for every pixel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_objects.h"

class GlSpriteBatch {
public:
    bool init(std::string& error);   // the program and buffers; false with the reason
    void release();

    void begin(const Matrix4& matrix);
    // An axis-aligned rect in the matrix's space at z = 0: (x0, y0) takes uv (u0, v0), (x1, y1) takes (u1, v1).
    void rect(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Color32 color, bool unminified = false);
    // Any four corners, counter-clockwise from the bottom left, uv (0, 0) to (1, 1).
    void quad(GLuint texture, const Vector3 (&corners)[4], Color32 color, bool unminified = false);
    // Uploads the quads and draws them; the caller has set blending, depth and culling.
    void end();

    int drawCalls() const { return drawCalls_; }   // in the last end()
    std::size_t quadCount() const { return vertices_.size() / 4; }

private:
    struct Vertex {
        float x, y, z;
        float u, v;
        std::uint8_t r, g, b, a;
    };
    struct Run {
        GLuint texture;
        bool unminified;
        std::size_t firstQuad, quads;
    };
    void startQuad(GLuint texture, bool unminified);

    GlProgram program_;
    GlSampler fullSizeLevel_;   // linear filtering of level 0, clamped: bound over an unminified run
    GLint matrixUniform_ = -1;
    GlVertexArray vao_;
    GlBuffer vertexBuffer_, indexBuffer_;
    std::size_t indexQuads_ = 0;        // quads the index buffer covers
    std::size_t vertexCapacity_ = 0;    // bytes the vertex buffer holds
    Matrix4 matrix_{1.0f};
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> indexScratch_;
    int drawCalls_ = 0;
};
