/*
 * Creates GL objects wrapped in their owners and builds shader programs from source. A program is
 * made in stages, two compiles and then a link, and the first stage to fail fills the error text
 * and returns an empty owner. Because each name goes into an owner at once, every early return
 * frees what was made before it. All of it needs a current context.
 */
#include "platform/render/gl_objects.h"

#include <vector>

GlBuffer makeGlBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
}

GlVertexArray makeGlVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
}

GlTexture makeGlTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return GlTexture(id);
}

GlFramebuffer makeGlFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return GlFramebuffer(id);
}

GlRenderbuffer makeGlRenderbuffer() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return GlRenderbuffer(id);
}

GlSampler makeGlSampler() {
    GLuint id = 0;
    glGenSamplers(1, &id);
    return GlSampler(id);
}

GlSampler makeFullSizeLevelSampler() {
    GlSampler sampler = makeGlSampler();
    // GL_LINEAR without a mipmap mode reads the base level alone. While bound to a texture unit, a
    // sampler's settings replace the texture's own there.
    glSamplerParameteri(sampler.id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler.id(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler.id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler.id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return sampler;
}

namespace {

std::string infoLog(GLuint id, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    // The length counts the closing null, so 1 means an empty log.
    if (length <= 1) return "(no log)";
    std::vector<char> text(static_cast<std::size_t>(length));
    if (program) glGetProgramInfoLog(id, length, nullptr, text.data());
    else glGetShaderInfoLog(id, length, nullptr, text.data());
    // Building from the pointer stops at the null and leaves it out of the string.
    return std::string(text.data());
}

GlShader compile(GLenum kind, const char* source, const char* name, std::string& error) {
    GlShader shader(glCreateShader(kind));
    if (!shader) {
        error = std::string(name) + ": glCreateShader failed";
        return {};
    }
    // A null length array tells GL that the source is null-terminated.
    glShaderSource(shader.id(), 1, &source, nullptr);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + infoLog(shader.id(), false);
        return {};
    }
    return shader;
}

}  // namespace

GlProgram linkGlProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                        std::string& error) {
    // Both shaders are owned locally and deleted on return, whether or not linking works.
    const GlShader vertex = compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vertex) return {};
    const GlShader fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fragment) return {};
    GlProgram program(glCreateProgram());
    if (!program) {
        error = std::string(name) + ": glCreateProgram failed";
        return {};
    }
    glAttachShader(program.id(), vertex.id());
    glAttachShader(program.id(), fragment.id());
    glLinkProgram(program.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log is read here because the program is deleted as this branch returns.
        error = std::string(name) + " program does not link: " + infoLog(program.id(), true);
        return {};
    }
    // Shaders can go once linked; the program keeps what it needs.
    glDetachShader(program.id(), vertex.id());
    // GL only marks a shader for deletion while it is attached, so without detaching, both would
    // live as long as the program.
    glDetachShader(program.id(), fragment.id());
    return program;
}
