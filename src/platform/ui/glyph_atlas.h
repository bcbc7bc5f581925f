// glyph_atlas.h: rasterised glyphs packed on shelves into one coverage image (one byte a pixel, rows
// top first) that a backend uploads as a texture. Each glyph is drawn once per pixel size, the size
// it is shown at, so text stays crisp. When the image is full it is cleared at the next frame.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/ui/font.h"

class GlyphAtlas {
public:
    struct Slot {
        int x = 0, y = 0;         // the bitmap's top-left corner in the atlas
        Font::GlyphBox box;       // around the pen, y down; empty: nothing to draw
    };
    struct DirtyRows {
        int first = 0, last = -1;   // rows changed since taken (inclusive); none when last < first
        bool any() const { return last >= first; }
    };

    explicit GlyphAtlas(int size = 2048);

    int size() const { return size_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Clears everything if the atlas ran full during the last frame (slots handed out earlier stay
    // valid until then). Call once before the frame's first find().
    void beginFrame();
    // The glyph at this size, rasterised on first use; nullptr when it does not fit this frame.
    const Slot* find(const Font& font, int glyph, int pixelSize);
    DirtyRows takeDirty();          // the rows to upload; resets
    bool startedOver() const { return startedOver_; }   // it has been cleared at least once

private:
    static std::uint64_t key(int glyph, int pixelSize) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pixelSize)) << 32) | static_cast<std::uint32_t>(glyph);
    }
    void clear();

    int size_;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<std::uint64_t, Slot> slots_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool full_ = false;
    bool startedOver_ = false;
    DirtyRows dirty_;
};
