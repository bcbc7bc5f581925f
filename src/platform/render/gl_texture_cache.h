// gl_texture_cache.h: one GL texture per Picture, uploaded on first use and again only when the
// picture's version has changed; textures of pictures no longer drawn are let go after a while.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/render/gl_objects.h"
#include "platform/render/picture.h"

class GlTextureCache {
public:
    // The texture for this picture, current as of its version; the white texture for an empty one.
    GLuint texture(const Picture& picture, std::uint64_t frame);
    GLuint white();                      // 1 x 1 opaque white: plain colours draw with it
    // Lets go of the textures not used in the last `keepFrames` frames.
    void sweep(std::uint64_t frame, std::uint64_t keepFrames);
    void release();                      // every texture, while the context is still current

    std::uint64_t uploads() const { return uploads_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        GlTexture texture;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    // Keyed by address: a new picture at a freed one's address has a new version, so it is uploaded.
    std::unordered_map<const Picture*, Entry> entries_;
    GlTexture white_;
    std::uint64_t uploads_ = 0;
};
