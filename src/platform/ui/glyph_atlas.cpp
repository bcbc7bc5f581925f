/*
 * Packs glyph bitmaps left to right on shelves in a square byte image and remembers each by glyph
 * and pixel size. find() rasterises on a miss and widens the dirty rows, which takeDirty() hands
 * over once. Running out of room only sets a flag; the clearing waits for beginFrame(), so slots
 * found earlier in the frame keep their pixels.
 */
#include "platform/ui/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kPadding = 1;   // a clear pixel between glyphs, so linear sampling never bleeds
}

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 16)), pixels_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0) {
    dirty_ = {0, size_ - 1};
}

void GlyphAtlas::clear() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    slots_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    dirty_ = {0, size_ - 1};
}

void GlyphAtlas::beginFrame() {
    if (!full_) return;
    full_ = false;
    startedOver_ = true;
    clear();
}

const GlyphAtlas::Slot* GlyphAtlas::find(const Font& font, int glyph, int pixelSize) {
    const std::uint64_t k = key(glyph, pixelSize);
    if (auto it = slots_.find(k); it != slots_.end()) return &it->second;
    if (full_) return nullptr;

    Slot slot;
    slot.box = font.glyphBox(glyph, static_cast<float>(pixelSize));
    const int w = slot.box.width(), h = slot.box.height();
    if (w > 0 && h > 0) {
        if (w + kPadding > size_ || h + kPadding > size_) return nullptr;   // larger than the atlas itself
        // Opens a new shelf when the glyph and its padding pass the right edge: in a 64 wide
        // atlas, 50 + 14 + 1 = 65 does not fit.
        if (shelfX_ + w + kPadding > size_) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h + kPadding > size_) {
            full_ = true;
            return nullptr;
        }
        slot.x = shelfX_;
        slot.y = shelfY_;
        font.rasterise(glyph, static_cast<float>(pixelSize), pixels_.data() + static_cast<std::size_t>(slot.y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(slot.x),
                       w, h, size_);
        shelfX_ += w + kPadding;
        shelfHeight_ = std::max(shelfHeight_, h + kPadding);
        if (dirty_.any()) {
            dirty_.first = std::min(dirty_.first, slot.y);
            dirty_.last = std::max(dirty_.last, slot.y + h - 1);
        } else {
            dirty_ = {slot.y, slot.y + h - 1};
        }
    }
    // Empty boxes are stored too, so a space is measured once. Pointers to map values survive
    // later insertions and end only with clear().
    return &slots_.emplace(k, slot).first->second;
}

GlyphAtlas::DirtyRows GlyphAtlas::takeDirty() {
    const DirtyRows d = dirty_;
    dirty_ = {};
    return d;
}
