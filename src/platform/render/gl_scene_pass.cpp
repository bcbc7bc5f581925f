#include "platform/render/gl_scene_pass.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/gl_sprite_batch.h"
#include "platform/render/gl_texture_cache.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_burst.h"
#include "platform/render/renderer.h"

namespace {

// Shading as light.h gives it: colour x picture x (ambient + light x max(0, N . -direction)),
// each channel clamped to 1; unlit surfaces keep colour x picture, and a surface without a picture
// is its colour (the white texel is exactly 1). Each mix of lit and pictured is a program of its own,
// built from these sources with LIT and PICTURED defined or not, rather than one program with
// branches: a software rasteriser runs both sides of a branch and every texture fetch for every pixel.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
#ifdef LIT
layout(location = 1) in vec3 aNormal;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
#endif
#ifdef PICTURED
layout(location = 2) in vec2 aUv;
out vec2 vUv;
#endif
void main() {
#ifdef LIT
    vNormal = uNormalMatrix * aNormal;
#endif
#ifdef PICTURED
    vUv = aUv;
#endif
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform vec4 uColor;
#ifdef PICTURED
uniform sampler2D uTexture;
in vec2 vUv;
#endif
#ifdef LIT
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
in vec3 vNormal;
#endif
out vec4 fragColor;
void main() {
#ifdef PICTURED
    vec4 base = uColor * texture(uTexture, vUv);
#else
    vec4 base = uColor;
#endif
#ifdef LIT
    float facing = max(0.0, dot(normalize(vNormal), -uLightDirection));
    base.rgb = min(base.rgb * (uAmbient + uLightColor * facing), vec3(1.0));
#endif
    fragColor = base;
}
)";

Vector4 toVector(Color32 c) { return Vector4(c.r, c.g, c.b, c.a) / 255.0f; }

}  // namespace

bool GlScenePass::shownAtFullSize(const Mesh& mesh, const Matrix4& model, Vector3 eye, float pixelsPerUnit, int width,
                                  int height) {
    const auto& vertices = mesh.vertices();
    const auto& uvs = mesh.uvs();
    const auto& indices = mesh.indices();
    if (uvs.size() != vertices.size() || !(pixelsPerUnit > 0) || width < 1 || height < 1) return false;
    // A mirroring placement turns the winding over, and the renderer its front with it.
    const float turn = glm::determinant(glm::mat3(model)) < 0 ? -1.0f : 1.0f;
    const Vector2 texels(static_cast<float>(width), static_cast<float>(height));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) return false;
        const Vector3 p0(model * Vector4(vertices[i0], 1)), p1(model * Vector4(vertices[i1], 1)),
            p2(model * Vector4(vertices[i2], 1));
        const Vector3 e1 = p1 - p0, e2 = p2 - p0;
        const Vector3 normal = glm::cross(e1, e2) * turn;   // a front's outward normal, as the box's faces have it
        const float area2 = glm::length(normal);
        if (!(area2 > 0)) return false;   // too thin to judge
        const float towardEye = glm::dot(normal, eye - p0);
        if (towardEye <= 0) continue;     // turned away: culled, never drawn
        // An in-plane step of one unit at distance d from the eye moves the image by at least
        // pixelsPerUnit x (h / d) / d pixels, h being the eye's distance from the plane: the part of the
        // step across the line of sight is at least h / d of it, and an angle shows at pixelsPerUnit or
        // more pixels a radian. The farthest corner is the worst.
        const float h = towardEye / area2;
        const float far2 = std::max({glm::dot(p0 - eye, p0 - eye), glm::dot(p1 - eye, p1 - eye), glm::dot(p2 - eye, p2 - eye)});
        const float leastPixelsPerUnit = pixelsPerUnit * h / far2;
        // The most texels a unit step in the plane crosses: the larger singular value of the map from the
        // plane to the picture, from the edges' Gram matrix G and the texel steps' one K (G^-1 K's larger
        // eigenvalue is its square).
        const Vector2 t1 = (uvs[i1] - uvs[i0]) * texels, t2 = (uvs[i2] - uvs[i0]) * texels;
        const double g11 = glm::dot(e1, e1), g12 = glm::dot(e1, e2), g22 = glm::dot(e2, e2);
        const double k11 = glm::dot(t1, t1), k12 = glm::dot(t1, t2), k22 = glm::dot(t2, t2);
        const double detG = g11 * g22 - g12 * g12;
        if (!(detG > 0)) return false;
        const double half = 0.5 * (g22 * k11 - 2 * g12 * k12 + g11 * k22) / detG;
        const double detA = (k11 * k22 - k12 * k12) / detG;
        const double mostTexelsPerUnit = std::sqrt(std::max(0.0, half + std::sqrt(std::max(0.0, half * half - detA))));
        // Two pixels a texel: GL's level of detail is then -1 or less even where a driver rounds its
        // estimate of the scale up by as much as the square root of 2.
        if (!(2 * mostTexelsPerUnit <= leastPixelsPerUnit)) return false;
    }
    return true;
}

bool GlScenePass::MeshProgram::link(bool withLight, bool withPicture, std::string& error) {
    lit = withLight;
    pictured = withPicture;
    std::string header = "#version 300 es\n";
    if (lit) header += "#define LIT\n";
    if (pictured) header += "#define PICTURED\n";
    const std::string name = std::string(lit ? "lit" : "unlit") + (pictured ? " pictured" : " plain") + " mesh";
    program = linkGlProgram(name.c_str(), (header + kVertexShader).c_str(), (header + kFragmentShader).c_str(), error);
    if (!program) return false;
    const GLuint p = program.id();
    model = glGetUniformLocation(p, "uModel");
    viewProjection = glGetUniformLocation(p, "uViewProjection");
    normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
    color = glGetUniformLocation(p, "uColor");
    lightDirection = glGetUniformLocation(p, "uLightDirection");
    lightColor = glGetUniformLocation(p, "uLightColor");
    ambient = glGetUniformLocation(p, "uAmbient");
    glUseProgram(p);
    if (pictured) glUniform1i(glGetUniformLocation(p, "uTexture"), 0);
    return true;
}

bool GlScenePass::init(std::string& error) {
    for (int i = 0; i < kPrograms; ++i) {
        if (!programs_[i].link((i & kLitBit) != 0, (i & kPicturedBit) != 0, error)) {
            release();
            return false;
        }
    }
    fullSizeLevel_ = makeFullSizeLevelSampler();
    return true;
}

void GlScenePass::release() {
    meshes_.clear();
    fullSizeLevel_.reset();
    for (MeshProgram& program : programs_) program.program.reset();
}

GlScenePass::GpuMesh& GlScenePass::upload(const Mesh& mesh, std::uint64_t frame) {
    GpuMesh& g = meshes_[&mesh];
    g.lastUsed = frame;
    if (g.vao && g.version == mesh.version()) return g;

    if (!g.vao) {
        g.vao = makeGlVertexArray();
        g.vertices = makeGlBuffer();
        g.indices = makeGlBuffer();
        glBindVertexArray(g.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices.id());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.id());
        constexpr GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        glEnableVertexAttribArray(1);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a bound buffer's offset as a pointer
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a bound buffer's offset as a pointer
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    } else {
        glBindVertexArray(g.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices.id());
    }
    // Interleaved position, normal, uv: one buffer, one attribute fetch per vertex.
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uvs();
    interleaved_.resize(positions.size() * 8);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        float* v = interleaved_.data() + i * 8;
        v[0] = positions[i].x; v[1] = positions[i].y; v[2] = positions[i].z;
        v[3] = normals[i].x;   v[4] = normals[i].y;   v[5] = normals[i].z;
        v[6] = uvs[i].x;       v[7] = uvs[i].y;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved_.size() * sizeof(float)), interleaved_.data(),
                 GL_STATIC_DRAW);
    // The element buffer belongs to the vertex array, which is bound.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices().size());
    g.version = mesh.version();
    ++meshUploads_;
    return g;
}

void GlScenePass::drawItem(const Item& item, DrawState& state) {
    MeshProgram& program = programs_[item.program];
    if (state.program != &program) {
        glUseProgram(program.program.id());
        state.program = &program;
        ++materialChanges_;
    }
    if (program.pictured && state.texture != item.texture) {
        glBindTexture(GL_TEXTURE_2D, item.texture);
        state.texture = item.texture;
        ++materialChanges_;
    }
    if (program.pictured) {
        // Sampling the full-size level alone spares a software rasteriser the level of detail and the
        // second level; where the surface is shown at full size or more both give the same pixels.
        const GLuint sampler = item.fullSize ? fullSizeLevel_.id() : 0;
        if (state.sampler != sampler) {
            glBindSampler(0, sampler);
            state.sampler = sampler;
        }
        fullSizeDraws_ += item.fullSize;
    }
    // Uniforms belong to their program: each program remembers the colour it was last given.
    if (!program.hasColor || program.lastColor != item.color) {
        glUniform4fv(program.color, 1, glm::value_ptr(toVector(item.color)));
        program.lastColor = item.color;
        program.hasColor = true;
    }
    glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(item.model));
    const glm::mat3 linear(item.model);
    if (program.lit) {
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    }
    // A mirroring scale turns the winding over; the front is still the front.
    const GLenum front = glm::determinant(linear) < 0 ? GL_CCW : GL_CW;
    if (state.frontFace != front) {
        glFrontFace(front);
        state.frontFace = front;
    }
    if (state.vao != item.mesh->vao.id()) {
        glBindVertexArray(item.mesh->vao.id());
        state.vao = item.mesh->vao.id();
    }
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void GlScenePass::draw(Engine& engine, GlTextureCache& textures, GlSpriteBatch& sprites, std::uint64_t frame) {
    drawCalls_ = 0;
    materialChanges_ = 0;
    fullSizeDraws_ = 0;
    Camera* camera = Camera::main();
    const Color32 backdrop = camera ? camera->backdrop() : Color32{0, 0, 0, 255};
    glDepthMask(GL_TRUE);
    glClearColor(static_cast<float>(backdrop.r) / 255.0f, static_cast<float>(backdrop.g) / 255.0f,
                 static_cast<float>(backdrop.b) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A software rasteriser bins what it is given and shades it on its own threads once it is flushed.
    // Handed over at once, the clear (1080 x 1920 of colour and depth: 16 MB written) keeps those threads
    // busy while this one bins the scene and the UI, which then follow in one more hand-over, the frame's
    // end. Measured under llvmpipe at 1080 x 1920 (bench_render, RenderFrame/BusySong, six runs side by
    // side): about 10 % less wall time than handing over the scene before the UI instead, which in turn
    // took about 30 % less than no hand-over. Every further hand-over (after the opaque draws, or before
    // the UI as well) cost more than it saved: each wakes all of the rasteriser's threads one after
    // another. A tiling GPU would write its tiles out and read them back for a flush in mid-frame, so
    // a GPU gets none.
    if (clearHandedOver_) {
        glFlush();
        ++clearHandOvers_;
    }
    if (!camera || !programs_[0].program) return;   // init makes all or none

    const Matrix4 view = camera->viewMatrix();
    const Matrix4 viewProjection = camera->projectionMatrix() * view;
    const Vector3 eye = camera->transform().position();
    const float pixelsPerUnit = camera->pixelsPerUnitAtUnitDepth();

    opaque_.clear();
    blended_.clear();
    renderers_.clear();
    engine.scene().findAll(renderers_);
    for (Renderer* r : renderers_) {
        if (r->object().removalPending()) continue;
        const Mesh* mesh = r->meshToDraw();
        if (!mesh) continue;
        const Material* material = r->material();
        if (!material) material = &defaultMaterial_;
        // Blended at alpha 0 leaves every pixel as it was (a fade's last frames): not drawn at all.
        if (material->blend == Blend::Blended && material->color.a == 0) continue;
        const Matrix4 model = r->transform().localToWorld();
        const float depth = (view * model[3]).z;
        auto& list = material->blend == Blend::Blended ? blended_ : opaque_;
        const bool pictured = material->texture && !material->texture->empty();
        const GLuint texture = pictured ? textures.texture(*material->texture, frame) : 0;
        const int program = (material->lit ? kLitBit : 0) | (pictured ? kPicturedBit : 0);
        const bool fullSize = pictured && fullSizeSampling_ &&
            shownAtFullSize(*mesh, model, eye, pixelsPerUnit, material->texture->width(), material->texture->height());
        list.push_back(
            Item{&upload(*mesh, frame), texture, material->color, program, model, depth, list.size(), fullSize});
    }
    // Opaque surfaces hide each other through the depth test, so their order only costs state changes:
    // grouped by program, then picture, then mesh, scene order within a group.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.program != b.program) return a.program < b.program;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.order < b.order;
    });
    // Not stable_sort: it takes a buffer from the heap on every call, and an idle frame allocates nothing.
    std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });

    const SceneLight light = Light::sceneLight();
    const Vector3 direction = glm::length(light.direction) > 0 ? glm::normalize(light.direction) : Vector3(0, -1, 0);
    const Vector3 lightColor = Vector3(toVector(light.color)) * light.intensity;

    const Vector3 ambient(toVector(light.ambient));
    for (MeshProgram& program : programs_) {
        glUseProgram(program.program.id());
        glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        if (program.lit) {
            glUniform3fv(program.lightDirection, 1, glm::value_ptr(direction));
            glUniform3fv(program.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(program.ambient, 1, glm::value_ptr(ambient));
        }
        program.hasColor = false;
    }
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    DrawState state{&programs_[kPrograms - 1]};   // the one in use since the loop above
    for (const Item& item : opaque_) drawItem(item, state);

    // Blended surfaces test against the opaque depth but do not write it, so they never hide each other.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& item : blended_) drawItem(item, state);
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    glBindSampler(0, 0);

    // Particles: squares facing the camera (with their burst's picture), their alpha fading with age.
    bursts_.clear();
    engine.scene().findAll(bursts_);
    const Vector3 right = camera->transform().right();
    const Vector3 up = camera->transform().up();
    sprites.begin(viewProjection);
    const GLuint white = textures.white();
    for (const ParticleBurst* burst : bursts_) {
        const std::shared_ptr<const Picture>& picture = burst->settings.texture;
        const bool pictured = picture && !picture->empty();
        const GLuint texture = pictured ? textures.texture(*picture, frame) : white;
        const float pictureSide = pictured ? static_cast<float>(std::max(picture->width(), picture->height())) : 1.0f;
        for (const Particle& p : burst->particles()) {
            const float life = p.lifetime > 0 ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
            Color32 c = p.color;
            // NOLINTNEXTLINE(bugprone-incorrect-roundings): alpha times a life in 0..1 is never negative
            c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * life + 0.5f);
            if (c.a == 0) continue;
            const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            const Vector3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
            // A square facing the camera is shown at one scale all over: its side in pixels.
            const float depth = (view * Vector4(p.position, 1.0f)).z;
            const bool unminified = depth > 0 && p.size * pixelsPerUnit >= pictureSide * depth;
            sprites.quad(texture, corners, c, unminified);
        }
    }
    glDisable(GL_CULL_FACE);
    sprites.end();
    glDepthMask(GL_TRUE);
}

void GlScenePass::sweep(std::uint64_t frame, std::uint64_t keepFrames) {
    std::erase_if(meshes_, [&](const auto& item) { return item.second.lastUsed + keepFrames < frame; });
}
