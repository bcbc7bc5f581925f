// gl_objects.h: GL ES 3 objects as move-only owners: each deletes its object when it goes, so a
// renderer's caches free their GPU memory by dropping entries. Delete them while the context is current.
#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <utility>

// Owns one GL name; `Deleter::destroy(GLuint)` frees it. Zero is the empty value.
template <class Deleter>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~GlName() { reset(); }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_ != 0) Deleter::destroy(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

struct GlBufferDeleter { static void destroy(GLuint id) { glDeleteBuffers(1, &id); } };
struct GlVertexArrayDeleter { static void destroy(GLuint id) { glDeleteVertexArrays(1, &id); } };
struct GlTextureDeleter { static void destroy(GLuint id) { glDeleteTextures(1, &id); } };
struct GlFramebufferDeleter { static void destroy(GLuint id) { glDeleteFramebuffers(1, &id); } };
struct GlRenderbufferDeleter { static void destroy(GLuint id) { glDeleteRenderbuffers(1, &id); } };
struct GlShaderDeleter { static void destroy(GLuint id) { glDeleteShader(id); } };
struct GlProgramDeleter { static void destroy(GLuint id) { glDeleteProgram(id); } };
struct GlSamplerDeleter { static void destroy(GLuint id) { glDeleteSamplers(1, &id); } };

using GlBuffer = GlName<GlBufferDeleter>;
using GlVertexArray = GlName<GlVertexArrayDeleter>;
using GlTexture = GlName<GlTextureDeleter>;
using GlFramebuffer = GlName<GlFramebufferDeleter>;
using GlRenderbuffer = GlName<GlRenderbufferDeleter>;
using GlShader = GlName<GlShaderDeleter>;
using GlProgram = GlName<GlProgramDeleter>;
using GlSampler = GlName<GlSamplerDeleter>;

GlBuffer makeGlBuffer();
GlVertexArray makeGlVertexArray();
GlTexture makeGlTexture();
GlFramebuffer makeGlFramebuffer();
GlRenderbuffer makeGlRenderbuffer();
GlSampler makeGlSampler();
// Linear filtering of a texture's full-size level alone, clamped at its edges: for what is shown at its
// picture's size or more, where it gives the pixels mipmapped sampling gives.
GlSampler makeFullSizeLevelSampler();

// Compiles and links a vertex and a fragment shader; on failure the program is empty and `error`
// holds the driver's log, prefixed with `name`.
GlProgram linkGlProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                        std::string& error);
