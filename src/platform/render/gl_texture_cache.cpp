/*
 * Keeps GL textures in step with pictures in memory, one entry per picture address. Asking for a
 * texture stamps its entry with the frame number and uploads only when the entry has no texture
 * yet or holds another version. The entry also caches the picture's visible rectangles, and the
 * sweep drops both together by that stamp.
 */
#include "platform/render/gl_texture_cache.h"

namespace {

// Acts on whichever texture is bound, so callers bind theirs first.
void setSampling(bool mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped: a picture stretched over a rect must not pick up its opposite edge at the borders.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GLuint GlTextureCache::white() {
    if (!white_) {
        white_ = makeGlTexture();
        glBindTexture(GL_TEXTURE_2D, white_.id());
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        setSampling(false);
    }
    return white_.id();
}

GLuint GlTextureCache::texture(const Picture& picture, std::uint64_t frame) {
    if (picture.empty()) return white();
    Entry& e = entries_[&picture];
    e.lastUsed = frame;
    if (e.texture && e.version == picture.version()) return e.texture.id();

    if (!e.texture) e.texture = makeGlTexture();
    glBindTexture(GL_TEXTURE_2D, e.texture.id());
    // Alignment is context-wide state, so it is set before the upload: at 8, a row of 3 pixels (12
    // bytes) would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A Picture keeps its bottom row first, which is GL's own order: no flip on the way up.
    if (e.width == picture.width() && e.height == picture.height())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        picture.pixels().data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width(), picture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.pixels().data());
    // The upload replaces level 0 only; the smaller levels are rebuilt from it.
    glGenerateMipmap(GL_TEXTURE_2D);
    setSampling(true);
    e.width = picture.width();
    e.height = picture.height();
    e.version = picture.version();
    ++uploads_;
    return e.texture.id();
}

const std::vector<TexelRect>& GlTextureCache::visibleAreas(const Picture& picture, int reach) {
    Entry& e = entries_[&picture];
    if (!e.coverRead || e.coverVersion != picture.version()) {
        e.cover = PictureCover(picture);
        e.coverRead = true;
        e.coverVersion = picture.version();
        // Matches no reach of 0 or more, so the areas are worked out again from the new cover.
        e.areasReach = -1;
    }
    if (e.areasReach != reach) {
        e.cover.areas(reach, kMostAreas, e.areas);
        e.areasReach = reach;
    }
    return e.areas;
}

void GlTextureCache::sweep(std::uint64_t frame, std::uint64_t keepFrames) {
    // With keepFrames 5, an entry last used in frame 10 survives frame 15 and goes in frame 16.
    std::erase_if(entries_, [&](const auto& item) { return item.second.lastUsed + keepFrames < frame; });
}

void GlTextureCache::release() {
    entries_.clear();
    white_.reset();
}
