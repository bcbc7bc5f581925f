/*
 * Combines and reshapes 8-bit coverage masks: adding one to another, repeating one along a step,
 * and blurring. Extruding and blurring build a larger mask and move its offset by the growth at
 * the top left, so the result keeps its place relative to the layout origin. Merging does the same
 * for the union of two masks and then replaces this one.
 */
#include "platform/paint/coverage_mask.h"

#include <algorithm>
#include <cmath>

namespace Art {

// Sizes are clamped before the conversion to size_t, where a negative one would become huge.
CoverageMask::CoverageMask(int w, int h, Vector2 at)
    : width(std::max(w, 0)), height(std::max(h, 0)), offset(at),
      values(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)), 0) {}

void CoverageMask::merge(const CoverageMask& other, Vector2 shift) {
    if (other.empty()) return;
    const Vector2 otherAt = other.offset + shift;
    // Whole-pixel placement keeps glyph edges as the rasteriser made them; callers pass whole shifts.
    const int ox = static_cast<int>(std::floor(otherAt.x)), oy = static_cast<int>(std::floor(otherAt.y));
    // With nothing to add to, the other mask is taken whole and only its position is replaced.
    if (empty()) {
        *this = other;
        offset = Vector2{static_cast<float>(ox), static_cast<float>(oy)};
        return;
    }
    const int sx = static_cast<int>(std::floor(offset.x)), sy = static_cast<int>(std::floor(offset.y));
    // The box around both masks. One 10 wide at x = 0 and one 6 wide at x = 8 give minX 0 and maxX
    // 14, so the result is 14 wide.
    const int minX = std::min(sx, ox), minY = std::min(sy, oy);
    const int maxX = std::max(sx + width, ox + other.width), maxY = std::max(sy + height, oy + other.height);
    CoverageMask out(maxX - minX, maxY - minY, Vector2{static_cast<float>(minX), static_cast<float>(minY)});
    auto add = [&out, minX, minY](const CoverageMask& m, int mx, int my) {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                auto& v = out.values[static_cast<std::size_t>(y + my - minY) * static_cast<std::size_t>(out.width) +
                                     static_cast<std::size_t>(x + mx - minX)];
                // The sum is an int, so 200 + 100 is capped at 255 instead of wrapping to 44.
                v = static_cast<std::uint8_t>(std::min(255, v + m.at(x, y)));
            }
    };
    add(*this, sx, sy);
    add(other, ox, oy);
    *this = std::move(out);
}

CoverageMask CoverageMask::extruded(Vector2 step, int count) const {
    if (empty() || count <= 0) return {};
    const int sx = static_cast<int>(std::lround(step.x)), sy = static_cast<int>(std::lround(step.y));
    // The first and last copies are the extremes, whichever way the step points. With sx = -2 and
    // count 3 these are -6 and -2: the result is 4 pixels wider, copy 3 starts at column 0 and
    // copy 1 at column 4.
    const int minX = std::min(sx, sx * count), maxX = std::max(sx, sx * count);
    const int minY = std::min(sy, sy * count), maxY = std::max(sy, sy * count);
    CoverageMask out(width + maxX - minX, height + maxY - minY, offset + Vector2{static_cast<float>(minX), static_cast<float>(minY)});
    for (int k = 1; k <= count; ++k) {
        const int ox = sx * k - minX, oy = sy * k - minY;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = &values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
            std::uint8_t* row = &out.values[static_cast<std::size_t>(y + oy) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(ox)];
            // The maximum rather than the sum, since overlapping soft edges would otherwise add up
            // to solid ones.
            for (int x = 0; x < width; ++x) row[x] = std::max(row[x], in[x]);
        }
    }
    return out;
}

CoverageMask CoverageMask::blurred(int radius) const {
    if (radius <= 0 || empty()) return *this;
    // Three passes each spread coverage by radius pixels, so this margin holds it all: radius 2
    // turns a 10 x 10 mask into 22 x 22.
    const int pad = 3 * radius;
    const int w = width + 2 * pad, h = height + 2 * pad;
    std::vector<float> a(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0f), b(a.size(), 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            a[static_cast<std::size_t>(y + pad) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x + pad)] = at(x, y);
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    // One running-sum box pass along rows (step 1) or columns (step w) of `src` into `dst`.
    auto pass = [&](const std::vector<float>& src, std::vector<float>& dst, bool rows) {
        const int lines = rows ? h : w, len = rows ? w : h;
        const std::size_t step = rows ? 1 : static_cast<std::size_t>(w);
        for (int line = 0; line < lines; ++line) {
            const std::size_t base = rows ? static_cast<std::size_t>(line) * static_cast<std::size_t>(w) : static_cast<std::size_t>(line);
            float sum = 0;
            // Fills the window for the first pixel. Positions beyond the line count as 0 while the
            // divisor stays the same, so coverage fades towards the border.
            for (int i = -radius; i <= radius; ++i)
                if (i >= 0 && i < len) sum += src[base + static_cast<std::size_t>(i) * step];
            for (int i = 0; i < len; ++i) {
                dst[base + static_cast<std::size_t>(i) * step] = sum * norm;
                // Slides the window by one pixel, so the cost per pixel does not depend on the
                // radius. With radius 2 at i = 5, pixel 3 leaves and pixel 8 enters.
                const int out = i - radius, in = i + radius + 1;
                if (out >= 0) sum -= src[base + static_cast<std::size_t>(out) * step];
                if (in < len) sum += src[base + static_cast<std::size_t>(in) * step];
            }
        }
    };
    for (int i = 0; i < 3; ++i) {
        // Rows go into b and columns come back into a, so a holds the result after each round.
        pass(a, b, true);
        pass(b, a, false);
    }
    CoverageMask out(w, h, offset - Vector2{static_cast<float>(pad), static_cast<float>(pad)});
    for (std::size_t i = 0; i < a.size(); ++i)
        out.values[i] = static_cast<std::uint8_t>(std::lround(std::clamp(a[i], 0.0f, 255.0f)));
    return out;
}

}  // namespace Art
