// painter.h: a small CPU canvas for pictures made in code: shapes, strokes, gradients, soft shadows
// and glows, clips and text, anti-aliased, mixed premultiplied in float. It draws top-down (y grows
// downwards, as a designer thinks) and turns the rows over once, in toPicture(), since a Picture keeps
// its bottom row first.
#pragma once
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/render/picture.h"
#include "platform/paint/coverage_mask.h"
#include "platform/paint/paint.h"
#include "platform/paint/shape.h"
#include "platform/paint/typeface.h"

namespace Art {

enum class Blend {
    Normal,   // source over
    Add,      // light added: glows, sparks
    Erase,    // what is there is cleared by the source's coverage: holes and windows
};

enum class TextAlign { Left, Centre, Right };

struct TextStyle {
    const Typeface* face = &Typeface::bold();
    float size = 48;              // pixels per em
    float tracking = 0;           // extra pixels between letters
    float lineSpacing = 1.18f;    // baseline to baseline, in sizes
    TextAlign align = TextAlign::Centre;
};

class Painter {
public:
    Painter(int width, int height);   // transparent; a negative size counts as 0

    int width() const { return width_; }
    int height() const { return height_; }
    DrawRect bounds() const { return {0, 0, static_cast<float>(width_), static_cast<float>(height_)}; }

    void fillAll(const Paint& paint, Blend blend = Blend::Normal);
    // `softness` 0 gives a one-pixel anti-aliased edge; more blurs the edge over that many pixels.
    void fill(const Shape& shape, const Paint& paint, float softness = 0, Blend blend = Blend::Normal);
    void stroke(const Shape& shape, float lineWidth, const Paint& paint, Blend blend = Blend::Normal);
    // The soft shadow of a shape that is drawn over it next: it is left out where the shape itself
    // will lie, so an opaque body does not pay for the shadow under it.
    void shadow(const Shape& shape, Vector2 offset, float blur, Color32 colour);
    // A glow: the shape grown by `spread` with an edge softened over `spread`, light added.
    void glow(const Shape& shape, float spread, Color32 colour);

    // Text: lines split at '\n'. `anchor` is the block's horizontal align point and the vertical middle
    // of its capital letters, so all-capital words sit exactly centred on it.
    void text(std::string_view text, Vector2 anchor, const TextStyle& style, const Paint& paint);
    void textShadow(std::string_view text, Vector2 anchor, const TextStyle& style, Vector2 offset, int blur,
                    Color32 colour);
    // The block's coverage laid out around the anchor at (0, 0), for effects built on it.
    static CoverageMask textMask(std::string_view text, const TextStyle& style);
    void fillMask(const CoverageMask& mask, Vector2 origin, const Paint& paint, Blend blend = Blend::Normal);

    // Another picture stretched over `dest` (area-averaged when smaller), as a UI image shows it.
    void drawPicture(const Picture& picture, DrawRect dest, Color32 tint = Color32{255, 255, 255, 255});

    // Fine film grain (deterministic for a seed); `amount` is the largest change, 0 … 1.
    void grain(float amount, unsigned seed);

    // State: save() remembers the translation, the clips and the opacity; restore() brings them back.
    void save();
    void restore();
    void translate(Vector2 by);
    void clip(const Shape& shape);      // drawing stays inside every clip set since the last save
    void setOpacity(float opacity);     // multiplies everything drawn from now on

    Picture toPicture() const;          // straight-alpha RGBA8, bottom row first

private:
    struct ClipArea { Shape shape; };
    struct State { Vector2 translation; std::size_t clips; float opacity; };

    Rgba& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]; }
    // How a shape covers a square tile of pixels, judged from its distance at the tile's centre:
    // shapes are exact distances, so nothing within `radius` of the centre can differ by more.
    enum class TileCover { Outside, Inside, Edge };
    // Visits the pixels inside `local` (drawing coordinates, grown by `margin`) and inside the clips,
    // tile by tile: a tile that `tileTest` finds outside is skipped, and one inside is handed over
    // without asking the shape at every pixel. fn(pixel, local point, clip coverage, inside).
    template <typename TileTest, typename Fn> void visit(Bounds local, float margin, TileTest&& tileTest, Fn&& fn);
    void blend(Rgba& d, const Rgba& s, float coverage, Blend mode) const {
        const float k = coverage * opacity_;
        if (k <= 0) return;
        if (mode == Blend::Normal) {
            const float keep = 1 - s.a * k;
            d = Rgba{s.r * k + d.r * keep, s.g * k + d.g * keep, s.b * k + d.b * keep, s.a * k + d.a * keep};
        } else if (mode == Blend::Add) {
            d = Rgba{d.r + s.r * k, d.g + s.g * k, d.b + s.b * k, std::min(1.0f, d.a + s.a * k)};
        } else {   // Erase
            const float keep = 1 - s.a * k;
            d = Rgba{d.r * keep, d.g * keep, d.b * keep, d.a * keep};
        }
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
    Vector2 translation_{0, 0};
    std::vector<ClipArea> clips_;
    float opacity_ = 1;
    std::vector<State> saved_;
    std::vector<const ClipArea*> edgeClips_;   // scratch for visit(): the clips a tile straddles
};

}  // namespace Art
