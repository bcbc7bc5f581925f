// gl_texture_cache.h: one GL texture per Picture, uploaded on first use and again only when the
// picture's version has changed; textures of pictures no longer drawn are let go after a while.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/render/gl_objects.h"
#include "platform/render/picture.h"
#include "platform/render/picture_areas.h"

class GlTextureCache {
public:
    // The texture for this picture, current as of its version; the white texture for an empty one.
    GLuint texture(const Picture& picture, std::uint64_t frame);
    GLuint white();                      // 1 x 1 opaque white: plain colours draw with it
    // The parts of a picture in which a sample reading texels up to `reach` texels away can meet one that
    // is not clear (PictureCover::areas, at most kMostAreas of them), for a picture that texture() was
    // given: worked out on first use, and again only when the picture or the reach changes.
    static constexpr std::size_t kMostAreas = 24;
    const std::vector<TexelRect>& visibleAreas(const Picture& picture, int reach);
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
        bool coverRead = false;
        std::uint64_t coverVersion = 0;   // the picture's version the cover was read from
        PictureCover cover;
        int areasReach = -1;
        std::vector<TexelRect> areas;
    };
    // Keyed by address: a new picture at a freed one's address has a new version, so it is uploaded.
    std::unordered_map<const Picture*, Entry> entries_;
    GlTexture white_;
    std::uint64_t uploads_ = 0;
};
