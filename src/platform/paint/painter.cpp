/*
 * Draws shapes, text masks and pictures into a buffer of premultiplied float pixels and converts
 * it to an 8-bit Picture. The drawing calls hand a box, a tile test and a pixel function to visit,
 * which applies the translation and the clips, skips tiles that cannot be touched and passes on
 * the clip coverage; the pixel function adds its own coverage and blends. Translation, clips and
 * opacity are shared state, bracketed by save and restore. Grain works on the whole canvas
 * directly, outside translation and clips.
 */
#include "platform/paint/painter.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <utility>

namespace Art {

namespace {

// Distances are negative inside a shape. A pixel centre on the edge gets 0.5, one half a pixel
// inside gets 1 and one half a pixel outside gets 0.
float edgeCoverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float softCoverage(float distance, float softness) {
    if (softness <= 0) return edgeCoverage(distance);
    // A smooth S-curve across the band from -softness to +softness. With softness 4, distance -4
    // gives 1, 0 gives 0.5, and 2 gives t = 0.75 and so about 0.16.
    const float t = std::clamp((distance + softness) / (2 * softness), 0.0f, 1.0f);
    return 1.0f - t * t * (3 - 2 * t);
}

// Unsigned arithmetic wraps by definition, so the same position and seed give the same bits on any
// platform.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

}  // namespace

// Members initialise in declaration order, so width_ and height_ have to be declared before
// pixels_, which is sized from them.
Painter::Painter(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

// The number of clips is enough to undo later ones, because clip() only appends.
void Painter::save() { saved_.push_back(State{translation_, clips_.size(), opacity_}); }

void Painter::restore() {
    // A restore without a matching save changes nothing.
    if (saved_.empty()) return;
    const State s = saved_.back();
    saved_.pop_back();
    translation_ = s.translation;
    // Drops the clips added since the matching save. The circle is just the fill value this form
    // of resize requires; shrinking does not use it.
    clips_.resize(s.clips, ClipArea{Shape::circle({0, 0}, 0)});
    opacity_ = s.opacity;
}

void Painter::translate(Vector2 by) { translation_ += by; }
// Stored in canvas coordinates, so a later translate does not move the clip.
void Painter::clip(const Shape& shape) { clips_.push_back(ClipArea{shape.translated(translation_)}); }
void Painter::setOpacity(float opacity) { opacity_ = std::clamp(opacity, 0.0f, 1.0f); }

// Runs fn over the pixels a drawing may touch. tileTest receives a tile's centre and the radius of
// the circle around it, and answers Outside (skip the tile), Inside (full coverage, no need to
// measure) or Edge (measure per pixel). Both callbacks get local coordinates, with the translation
// taken off again. margin is how far the drawing reaches beyond the local box.
template <typename TileTest, typename Fn>
void Painter::visit(Bounds local, float margin, TileTest&& tileTest, Fn&& fn) {
    float minX = local.minX + translation_.x - margin, maxX = local.maxX + translation_.x + margin;
    float minY = local.minY + translation_.y - margin, maxY = local.maxY + translation_.y + margin;
    for (const ClipArea& area : clips_) {
        const Bounds b = area.shape.bounds();
        // The extra pixel leaves room for the clip's antialiased edge, which reaches half a pixel
        // past its bounds.
        minX = std::max(minX, b.minX - 1);
        minY = std::max(minY, b.minY - 1);
        maxX = std::min(maxX, b.maxX + 1);
        maxY = std::min(maxY, b.maxY + 1);
    }
    // Clamping to the canvas before the cast keeps huge bounds within the range of int, and the
    // loops within the pixel buffer.
    const int x0 = static_cast<int>(std::floor(std::clamp(minX, 0.0f, static_cast<float>(width_))));
    const int y0 = static_cast<int>(std::floor(std::clamp(minY, 0.0f, static_cast<float>(height_))));
    const int x1 = static_cast<int>(std::ceil(std::clamp(maxX, 0.0f, static_cast<float>(width_))));
    const int y1 = static_cast<int>(std::ceil(std::clamp(maxY, 0.0f, static_cast<float>(height_))));
    constexpr int kTile = 16;
    // Locals, not members, in the loops: the pixel writes could otherwise alias them for the compiler.
    const Vector2 shift = translation_;
    Rgba* const pixels = pixels_.data();
    const std::size_t stride = static_cast<std::size_t>(width_);
    for (int ty = y0; ty < y1; ty += kTile)
        for (int tx = x0; tx < x1; tx += kTile) {
            const int ex = std::min(tx + kTile, x1), ey = std::min(ty + kTile, y1);
            const Vector2 centre{static_cast<float>(tx + ex) * 0.5f, static_cast<float>(ty + ey) * 0.5f};
            const float w = static_cast<float>(ex - tx), h = static_cast<float>(ey - ty);
            // Half the tile's diagonal, about 11.3 for a full 16 x 16 tile. The tile tests rely on
            // a shape's distance changing by no more than 1 per pixel travelled, so the whole tile
            // lies within this much of the value at its centre.
            const float radius = 0.5f * std::sqrt(w * w + h * h);
            // Clearing keeps the storage for the next tile. The entries point into clips_, which
            // therefore must not change while visit runs.
            edgeClips_.clear();
            bool hidden = false;
            for (const ClipArea& area : clips_) {
                const float d = area.shape.distance(centre);
                // The 0.5 is the reach of edgeCoverage. For a full tile, a centre 12 outside a
                // clip hides the tile, a centre 12 inside needs no further test, and between about
                // -11.8 and 11.8 the clip is measured per pixel.
                if (d >= radius + 0.5f) { hidden = true; break; }
                if (d > -(radius + 0.5f)) edgeClips_.push_back(&area);
            }
            if (hidden) continue;
            const TileCover cover = tileTest(centre - shift, radius);
            if (cover == TileCover::Outside) continue;
            const bool inside = cover == TileCover::Inside;
            const ClipArea* const* const firstClip = edgeClips_.data();
            const std::size_t clipCount = edgeClips_.size();
            for (int y = ty; y < ey; ++y) {
                Rgba* row = pixels + static_cast<std::size_t>(y) * stride;
                const float py = static_cast<float>(y) + 0.5f;
                for (int x = tx; x < ex; ++x) {
                    const Vector2 device{static_cast<float>(x) + 0.5f, py};
                    float clipped = 1;
                    // Coverages multiply, so a pixel half inside two clips keeps a quarter.
                    for (std::size_t c = 0; c < clipCount; ++c) clipped *= edgeCoverage(firstClip[c]->shape.distance(device));
                    if (clipped <= 0) continue;
                    fn(row[x], device - shift, clipped, inside);
                }
            }
        }
}

void Painter::fillAll(const Paint& paint, Blend mode) {
    // The canvas rectangle in local coordinates; visit adds the translation back, which makes it
    // cover the whole canvas again.
    const Bounds everywhere{-translation_.x, -translation_.y, static_cast<float>(width_) - translation_.x,
                            static_cast<float>(height_) - translation_.y};
    visit(everywhere, 0, [](Vector2, float) { return TileCover::Inside; },
          [&](Rgba& px, Vector2 p, float clipped, bool) { blend(px, paint.at(p.x, p.y), clipped, mode); });
}

void Painter::fill(const Shape& shape, const Paint& paint, float softness, Blend mode) {
    const float edge = softness > 0 ? softness : 0.5f;   // coverage is 0 beyond this distance, 1 within -edge
    visit(shape.bounds(), softness + 1,
          [&](Vector2 c, float r) {
              const float d = shape.distance(c);
              // Outside requires even the nearest point of the tile to be clear of the edge,
              // Inside even the farthest to be fully covered. With softness 4 and r = 11.3, a
              // centre distance of 16 is Outside, -16 is Inside and 10 is Edge.
              return d - r >= edge ? TileCover::Outside : d + r <= -edge ? TileCover::Inside : TileCover::Edge;
          },
          [&](Rgba& px, Vector2 p, float clipped, bool inside) {
              const float c = inside ? 1.0f : softCoverage(shape.distance(p), softness);
              if (c <= 0) return;
              // A gradient is looked up in local coordinates, so it moves with the translation
              // just as the shape does.
              blend(px, paint.isSolid() ? paint.solid() : paint.at(p.x, p.y), c * clipped, mode);
          });
}

void Painter::stroke(const Shape& shape, float lineWidth, const Paint& paint, Blend mode) {
    const float half = std::max(lineWidth, 0.0f) * 0.5f;
    visit(shape.bounds(), half + 1,
          [&](Vector2 c, float r) {
              // The absolute distance turns the outline into a band centred on it. With lineWidth
              // 4, half is 2: a pixel 3 inside the shape comes out at 1 and stays empty, one 1
              // inside comes out at -1 and is solid.
              const float d = std::abs(shape.distance(c)) - half;
              return d - r >= 0.5f ? TileCover::Outside : d + r <= -0.5f ? TileCover::Inside : TileCover::Edge;
          },
          [&](Rgba& px, Vector2 p, float clipped, bool inside) {
              const float c = inside ? 1.0f : edgeCoverage(std::abs(shape.distance(p)) - half);
              if (c <= 0) return;
              blend(px, paint.isSolid() ? paint.solid() : paint.at(p.x, p.y), c * clipped, mode);
          });
}

void Painter::shadow(const Shape& shape, Vector2 offset, float blur, Color32 colour) {
    // The shadow's shape, moved; tiles that the shape itself will cover are left out.
    const Rgba c = premultiplied(colour);
    const float edge = blur > 0 ? blur : 0.5f;
    visit(shape.translated(offset).bounds(), blur + 1,
          [&](Vector2 centre, float r) {
              // Tiles wholly inside the unmoved shape are skipped, so the caller has to draw the
              // shape opaquely on top; a translucent or absent one would show the gaps.
              if (shape.distance(centre) + r <= -0.5f) return TileCover::Outside;
              // Measuring at centre - offset equals moving the shape by offset, without building a
              // moved copy for the test.
              const float d = shape.distance(centre - offset);
              return d - r >= edge ? TileCover::Outside : d + r <= -edge ? TileCover::Inside : TileCover::Edge;
          },
          [&](Rgba& px, Vector2 p, float clipped, bool inside) {
              const float k = inside ? 1.0f : softCoverage(shape.distance(p - offset), blur);
              if (k > 0) blend(px, c, k * clipped, Blend::Normal);
          });
}

// Adds light that falls off quadratically from the shape's edge to 2 x spread. With spread 5,
// distance 0 gives 1, 5 gives 0.25 and 10 gives 0; the interior counts as distance 0 and gets the
// full glow. A spread of 0 draws nothing, because the pixel function returns before it divides.
void Painter::glow(const Shape& shape, float spread, Color32 colour) {
    const Rgba c = premultiplied(colour);
    visit(shape.bounds(), 2 * spread + 1,
          [&](Vector2 centre, float r) { return shape.distance(centre) - r >= 2 * spread ? TileCover::Outside : TileCover::Edge; },
          [&](Rgba& px, Vector2 p, float clipped, bool) {
        const float d = std::max(shape.distance(p), 0.0f);
        if (d >= 2 * spread) return;
        const float t = 1 - d / (2 * spread);
        blend(px, c, t * t * clipped, Blend::Add);
    });
}

// Renders a block of lines into one mask around the origin. Vertically the block is centred,
// measured from the cap top of the first line to the baseline of the last; horizontally each line
// is aligned on its own width.
CoverageMask Painter::textMask(std::string_view text, const TextStyle& style) {
    const Typeface& face = style.face ? *style.face : Typeface::bold();
    std::vector<std::string_view> lines;
    // Empty text still yields one empty line, so lines.size() - 1 below cannot wrap around. A
    // trailing line break adds an empty last line, which counts towards the height.
    for (std::size_t at = 0;;) {
        const std::size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    const float cap = face.capHeight(style.size);
    const float step = style.size * style.lineSpacing;
    const float blockHeight = cap + step * static_cast<float>(lines.size() - 1);
    CoverageMask out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CoverageMask line = face.renderLine(lines[i], style.size, style.tracking);
        // A line without pixels adds nothing, but i still moves on, so the lines below keep their
        // distance.
        if (line.empty()) continue;
        const float w = face.width(lines[i], style.size, style.tracking);
        const float x = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Right ? -w : -w * 0.5f;
        // y grows downwards here. With cap 20, step 40 and two lines the block is 60 high, and the
        // baselines lie at -10 and 30.
        const float baseline = -blockHeight * 0.5f + cap + step * static_cast<float>(i);
        // merge floors positions, so rounding first picks the nearest pixel: a baseline of 7.6
        // lands on 8 instead of 7.
        out.merge(line, Vector2{std::round(x), std::round(baseline)});
    }
    return out;
}

void Painter::fillMask(const CoverageMask& mask, Vector2 origin, const Paint& paint, Blend mode) {
    if (mask.empty()) return;
    // Snapped to whole pixels, so that under a whole-pixel translation each mask pixel covers one
    // canvas pixel and glyph edges are not resampled.
    const Vector2 topLeft{std::round(origin.x + mask.offset.x), std::round(origin.y + mask.offset.y)};
    const Bounds local{topLeft.x, topLeft.y, topLeft.x + static_cast<float>(mask.width),
                       topLeft.y + static_cast<float>(mask.height)};
    visit(local, 0, [](Vector2, float) { return TileCover::Edge; }, [&](Rgba& px, Vector2 p, float clipped, bool) {
        // p is a pixel centre, so floor finds the mask pixel that contains it; positions beyond
        // the mask read as 0 and are skipped.
        const std::uint8_t v = mask.at(static_cast<int>(std::floor(p.x - topLeft.x)), static_cast<int>(std::floor(p.y - topLeft.y)));
        if (v == 0) return;
        blend(px, paint.isSolid() ? paint.solid() : paint.at(p.x, p.y), static_cast<float>(v) / 255.0f * clipped, mode);
    });
}

void Painter::text(std::string_view text, Vector2 anchor, const TextStyle& style, const Paint& paint) {
    fillMask(textMask(text, style), anchor, paint);
}

void Painter::textShadow(std::string_view text, Vector2 anchor, const TextStyle& style, Vector2 offset, int blur,
                         Color32 colour) {
    // Blurring grows the mask and moves its offset to match, so the shadow stays aligned with the
    // glyphs until offset is added.
    fillMask(textMask(text, style).blurred(blur), anchor + offset, colour);
}

void Painter::drawPicture(const Picture& picture, DrawRect dest, Color32 tint) {
    // Also keeps the divisions below from meeting a zero size.
    if (picture.empty() || dest.width <= 0 || dest.height <= 0) return;
    const Rgba t = premultiplied(tint);
    // Source pixels per canvas pixel: above 1 the picture is shrunk, below 1 it is enlarged.
    const float sx = static_cast<float>(picture.width()) / dest.width;
    const float sy = static_cast<float>(picture.height()) / dest.height;
    const auto pixels = picture.pixels();
    const int pw = picture.width(), ph = picture.height();
    auto sample = [&](int x, int y) {   // premultiplied, y counted from the top
        // The picture stores its bottom row first, so y is flipped. Premultiplying before the
        // average gives the colour of transparent pixels no weight.
        const std::size_t i = (static_cast<std::size_t>(ph - 1 - y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x)) * 4;
        const float a = static_cast<float>(pixels[i + 3]) / 255.0f;
        return Rgba{static_cast<float>(pixels[i]) / 255.0f * a, static_cast<float>(pixels[i + 1]) / 255.0f * a,
                    static_cast<float>(pixels[i + 2]) / 255.0f * a, a};
    };
    const Bounds local{dest.x, dest.y, dest.x + dest.width, dest.y + dest.height};
    visit(local, 0, [](Vector2, float) { return TileCover::Edge; }, [&](Rgba& px, Vector2 p, float clipped, bool) {
        // The left and top of this pixel's footprint in the source. Shrinking 100 columns to 25
        // gives sx = 4, so the third pixel starts at u0 = 8 and averages columns 8 to 11.
        // Enlarging four times gives sx = 0.25, and four neighbouring pixels read the same single
        // column.
        const float u0 = (p.x - 0.5f - dest.x) * sx, v0 = (p.y - 0.5f - dest.y) * sy;
        if (u0 < -sx || v0 < -sy || u0 >= static_cast<float>(pw) || v0 >= static_cast<float>(ph)) return;
        // The source pixels under this pixel's footprint, at least one.
        const int x0 = std::clamp(static_cast<int>(std::floor(u0)), 0, pw - 1), y0 = std::clamp(static_cast<int>(std::floor(v0)), 0, ph - 1);
        const int x1 = std::clamp(static_cast<int>(std::ceil(u0 + sx)), x0 + 1, pw), y1 = std::clamp(static_cast<int>(std::ceil(v0 + sy)), y0 + 1, ph);
        Rgba sum;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba s = sample(x, y);
                sum.r += s.r; sum.g += s.g; sum.b += s.b; sum.a += s.a;
            }
        // The last columns and rows can have a smaller footprint, so the divisor is the number of
        // pixels really summed.
        const float n = 1.0f / static_cast<float>((x1 - x0) * (y1 - y0));
        // Tinting multiplies each straight channel; premultiplied, that is the product with the
        // premultiplied tint.
        blend(px, Rgba{sum.r * n * t.r, sum.g * n * t.g, sum.b * n * t.b, sum.a * n * t.a}, clipped, Blend::Normal);
    });
}

void Painter::grain(float amount, unsigned seed) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Rgba& px = at(x, y);
            if (px.a <= 0) continue;
            // The low 16 bits of the hash become a value from -amount to +amount, scaled by alpha
            // so that faint pixels get faint grain. One value serves all three channels, which
            // varies the brightness rather than adding coloured specks.
            const float n = (static_cast<float>(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xFFFF) / 65535.0f - 0.5f) * 2 * amount * px.a;
            // Capped at alpha, not 1, because a premultiplied channel may not exceed it.
            px.r = std::clamp(px.r + n, 0.0f, px.a);
            px.g = std::clamp(px.g + n, 0.0f, px.a);
            px.b = std::clamp(px.b + n, 0.0f, px.a);
        }
}

// Quantises the canvas to bytes with straight alpha, then gives transparent pixels near visible
// ones a colour.
Picture Painter::toPicture() const {
    // A 4 x 4 ordered dither hides the steps of long, dark gradients and stays the same on every run.
    static constexpr float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const std::size_t w = static_cast<std::size_t>(width_), h = static_cast<std::size_t>(height_);
    std::vector<std::uint8_t> rows(w * h * 4, 0);
    // Canvas rows run from the top, so with h = 100 row 0 is written to row 99.
    const auto rowOf = [&](std::size_t y) { return &rows[(h - 1 - y) * w * 4]; };   // bottom row first
    for (std::size_t y = 0; y < h; ++y) {
        std::uint8_t* out = rowOf(y);
        const Rgba* in = &pixels_[y * w];
        for (std::size_t x = 0; x < w; ++x, out += 4) {
            const Rgba& p = in[x];
            // The threshold runs from 1/32 to 31/32 and decides by position whether a value rounds
            // up. A scaled value of 10.3 becomes 11 in 5 of 16 cells and 10 in the others, about
            // 10.3 on average, while 0 stays 0 and 1 becomes 255 in any cell.
            const float d = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
            // v is clamped to 0 … 1 first, so truncation is the floor and the result stays in 0 … 255.
            const auto byte = [d](float v) { return static_cast<std::uint8_t>(std::min(v > 0 ? v : 0.0f, 1.0f) * 254.999f + d); };
            const float a = std::min(p.a > 0 ? p.a : 0.0f, 1.0f);
            out[3] = byte(a);
            // Such a pixel stays black until the neighbour pass below, and leaving here also
            // avoids dividing by an alpha of 0.
            if (out[3] == 0) continue;
            // Undoes the premultiplication, as the bytes hold straight colour.
            const float inv = 1.0f / a;
            out[0] = byte(p.r * inv);
            out[1] = byte(p.g * inv);
            out[2] = byte(p.b * inv);
        }
    }
    // Fully transparent pixels take the colour of their visible neighbours (two rings deep), so a
    // filtered texture does not fringe its edges with black when the picture is stretched.
    std::vector<std::uint8_t> coloured(w * h, 0);
    for (std::size_t i = 0; i < w * h; ++i) coloured[i] = rows[i * 4 + 3] != 0;
    // New colours wait here until the scan ends. Written at once, they would feed pixels later in
    // the same scan and spread further than one ring per pass.
    std::vector<std::pair<std::size_t, std::array<std::uint8_t, 3>>> ring;
    for (int pass = 0; pass < 2; ++pass) {
        ring.clear();
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x) {
                const std::size_t i = y * w + x;
                if (coloured[i]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                const auto take = [&](std::size_t j) {
                    if (!coloured[j]) return;
                    for (int c = 0; c < 3; ++c) sum[c] += rows[j * 4 + static_cast<std::size_t>(c)];
                    ++count;
                };
                // The four direct neighbours count, not the diagonals. The bounds tests also stop
                // i - 1 and i + 1 from slipping into the adjoining row.
                if (x > 0) take(i - 1);
                if (x + 1 < w) take(i + 1);
                if (y > 0) take(i - w);
                if (y + 1 < h) take(i + w);
                if (count > 0)
                    ring.push_back({i, {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                                        static_cast<std::uint8_t>(sum[2] / count)}});
            }
        for (const auto& [i, rgb] : ring) {
            // Only the three colour bytes change; alpha stays 0, so the pixel remains invisible.
            std::copy(rgb.begin(), rgb.end(), &rows[i * 4]);
            coloured[i] = 1;
        }
    }
    Picture picture;
    picture.assign(width_, height_, rows);
    return picture;
}

}  // namespace Art
