/*
 * Coloured, textured quads are gathered on the CPU between begin and end, then uploaded together
 * and drawn with one indexed call per run. rect and quad both go through startQuad, which extends
 * the last run or opens a new one, and then append four vertices. end leaves the gathered quads in
 * place, so quadCount still answers afterwards, and begin has to come before the next batch or the
 * old quads are drawn again. The buffers made by init are sized and filled in end.
 */
#include "platform/render/gl_sprite_batch.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

namespace {

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace

// A failed link returns before any buffer is made; end then draws nothing, since it tests
// program_.
bool GlSpriteBatch::init(std::string& error) {
    program_ = linkGlProgram("sprite", kVertexShader, kFragmentShader, error);
    if (!program_) return false;
    matrixUniform_ = glGetUniformLocation(program_.id(), "uMatrix");
    // glUniform1i writes to the program in use, so this comes first. Unit 0 is the one end binds
    // textures and samplers to.
    glUseProgram(program_.id());
    glUniform1i(glGetUniformLocation(program_.id(), "uTexture"), 0);

    vao_ = makeGlVertexArray();
    vertexBuffer_ = makeGlBuffer();
    indexBuffer_ = makeGlBuffer();
    // The vertex array records the element buffer binding, and for each attribute the array buffer
    // bound at the time of the pointer call, so it is bound before both.
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.id());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a bound buffer's offset as a pointer
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a bound buffer's offset as a pointer
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // Normalised: bytes 0 to 255 reach the shader as 0 to 1, so a white vertex leaves the texel
    // unchanged.
    glEnableVertexAttribArray(2);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a bound buffer's offset as a pointer
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    fullSizeLevel_ = makeFullSizeLevelSampler();
    return true;
}

// The two counts go back to 0 with the buffers. Otherwise end, after another init, would take the
// new, empty index buffer for a filled one.
void GlSpriteBatch::release() {
    vao_.reset();
    vertexBuffer_.reset();
    indexBuffer_.reset();
    fullSizeLevel_.reset();
    program_.reset();
    indexQuads_ = 0;
    vertexCapacity_ = 0;
}

void GlSpriteBatch::begin(const Matrix4& matrix) {
    matrix_ = matrix;
    vertices_.clear();
    runs_.clear();
}

// Call before the quad's vertices are appended: with 8 vertices gathered, the new quad is number
// 2. Comparing with the last run alone keeps the drawing order, so textures A, A, B, A make three
// runs.
void GlSpriteBatch::startQuad(GLuint texture, bool unminified) {
    const std::size_t index = vertices_.size() / 4;
    if (!runs_.empty() && runs_.back().texture == texture && runs_.back().unminified == unminified)
        ++runs_.back().quads;
    else
        runs_.push_back({texture, unminified, index, 1});
}

void GlSpriteBatch::rect(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         Color32 c, bool unminified) {
    startQuad(texture, unminified);
    vertices_.push_back({x0, y0, 0, u0, v0, c.r, c.g, c.b, c.a});
    vertices_.push_back({x1, y0, 0, u1, v0, c.r, c.g, c.b, c.a});
    vertices_.push_back({x1, y1, 0, u1, v1, c.r, c.g, c.b, c.a});
    vertices_.push_back({x0, y1, 0, u0, v1, c.r, c.g, c.b, c.a});
}

// Corners go round the edge, as in rect; the index pattern in end relies on that.
void GlSpriteBatch::quad(GLuint texture, const Vector3 (&p)[4], Color32 c, bool unminified) {
    startQuad(texture, unminified);
    vertices_.push_back({p[0].x, p[0].y, p[0].z, 0, 0, c.r, c.g, c.b, c.a});
    vertices_.push_back({p[1].x, p[1].y, p[1].z, 1, 0, c.r, c.g, c.b, c.a});
    vertices_.push_back({p[2].x, p[2].y, p[2].z, 1, 1, c.r, c.g, c.b, c.a});
    vertices_.push_back({p[3].x, p[3].y, p[3].z, 0, 1, c.r, c.g, c.b, c.a});
}

void GlSpriteBatch::end() {
    // Reset ahead of the early return, so an empty batch reports 0 calls.
    drawCalls_ = 0;
    const std::size_t quads = vertices_.size() / 4;
    if (quads == 0 || !program_) return;

    glBindVertexArray(vao_.id());
    // The index pattern is the same for every quad; it grows (doubling) and is never rewritten.
    if (quads > indexQuads_) {
        // For 600 quads the size goes 256, 512, 1024.
        std::size_t grown = indexQuads_ ? indexQuads_ : 256;
        while (grown < quads) grown *= 2;
        indexScratch_.clear();
        for (std::size_t q = 0; q < grown; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            // Two triangles sharing the diagonal b to b + 2: quad 1 gives 4, 5, 6 and 4, 6, 7.
            indexScratch_.insert(indexScratch_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
                     indexScratch_.data(), GL_STATIC_DRAW);
        indexQuads_ = grown;
    }
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.id());
    // Orphaned every time: the particles and the UI share this buffer within a frame, and a fresh
    // store lets the driver keep the earlier draw's data instead of waiting for it.
    if (bytes > vertexCapacity_) vertexCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glUseProgram(program_.id());
    glUniformMatrix4fv(matrixUniform_, 1, GL_FALSE, glm::value_ptr(matrix_));
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs_) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glBindSampler(0, run.unminified ? fullSizeLevel_.id() : 0);
        // Six indices a quad, the offset in bytes: a run starting at quad 2 begins at 2 x 6 x 4 =
        // 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_INT,
                       // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes the index buffer's offset as a pointer
                       reinterpret_cast<const void*>(run.firstQuad * 6 * sizeof(std::uint32_t)));
        ++drawCalls_;
    }
    // A bound sampler overrides the texture's own filtering, so leaving it would affect later
    // draws from unit 0.
    glBindSampler(0, 0);
    glBindVertexArray(0);
}
