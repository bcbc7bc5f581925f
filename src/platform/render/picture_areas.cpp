#include "platform/render/picture_areas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int sampleReach(float texelsPerPixel) {
    if (!(texelsPerPixel > 1)) return 1;
    // A little over the level's log, for a renderer that works the level out less exactly.
    const float level = std::floor(std::log2(std::min(texelsPerPixel, 4096.0f)) + 1.0f / 64) + 1;
    return 5 * (1 << static_cast<int>(level)) + 1;
}

PictureCover::PictureCover(const Picture& picture) : width_(picture.width()), height_(picture.height()) {
    if (width_ <= 0 || height_ <= 0) {
        width_ = height_ = 0;
        return;
    }
    columns_ = (width_ + kCell - 1) / kCell;
    rows_ = (height_ + kCell - 1) / kCell;
    // The distance of every texel to the nearest one that is not clear, along the larger of the two
    // axes: two passes over the texels with each of the eight neighbours one step away give it exactly.
    const auto w = static_cast<std::size_t>(width_), h = static_cast<std::size_t>(height_);
    std::vector<std::uint8_t> d(w * h);
    const std::span<const std::uint8_t> rgba = picture.pixels();
    auto step = [](std::uint8_t from) { return static_cast<std::uint8_t>(std::min(kFar, from + 1)); };
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            std::uint8_t v = kFar;
            if (rgba[(y * w + x) * 4 + 3] != 0) {
                v = 0;
                inked_ = true;
            } else {
                if (x > 0) v = std::min(v, step(d[y * w + x - 1]));
                if (y > 0) {
                    const std::uint8_t* below = d.data() + (y - 1) * w;
                    v = std::min(v, step(below[x]));
                    if (x > 0) v = std::min(v, step(below[x - 1]));
                    if (x + 1 < w) v = std::min(v, step(below[x + 1]));
                }
            }
            d[y * w + x] = v;
        }
    for (std::size_t y = h; y-- > 0;)
        for (std::size_t x = w; x-- > 0;) {
            std::uint8_t v = d[y * w + x];
            if (x + 1 < w) v = std::min(v, step(d[y * w + x + 1]));
            if (y + 1 < h) {
                const std::uint8_t* above = d.data() + (y + 1) * w;
                v = std::min(v, step(above[x]));
                if (x > 0) v = std::min(v, step(above[x - 1]));
                if (x + 1 < w) v = std::min(v, step(above[x + 1]));
            }
            d[y * w + x] = v;
        }
    nearest_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kFar);
    for (std::size_t y = 0; y < h; ++y) {
        std::uint8_t* row = nearest_.data() + (y / kCell) * static_cast<std::size_t>(columns_);
        for (std::size_t x = 0; x < w; ++x) row[x / kCell] = std::min(row[x / kCell], d[y * w + x]);
    }
}

void PictureCover::areas(int reach, std::size_t most, std::vector<TexelRect>& out) const {
    out.clear();
    if (!inked_) return;
    reach = std::max(reach, 0);
    // A cell is drawn when one of its texels lies within the reach of ink; a distance of kFar may be
    // farther, so a reach of kFar or more draws every cell.
    auto drawn = [&](int column, int row) {
        return reach >= kFar ||
            nearest_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                     static_cast<std::size_t>(column)] <= reach;
    };

    // Runs of drawn cells along each row. A run whose ends lie within a cell of those of a rectangle
    // that the row below ended with grows that rectangle upward (to take in both: drawing a clear texel
    // too changes nothing, and a rectangle fewer spares its edges). `open` holds the rectangles that
    // reach the row below, in column order.
    std::vector<std::size_t> open, stillOpen;
    for (int row = 0; row < rows_; ++row) {
        const int y0 = row * kCell, y1 = std::min(y0 + kCell, height_);
        stillOpen.clear();
        std::size_t below = 0;
        for (int column = 0; column < columns_;) {
            if (!drawn(column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns_ && drawn(column, row)) ++column;
            const int x0 = first * kCell, x1 = std::min(column * kCell, width_);
            while (below < open.size() && out[open[below]].x1 <= x0 - kCell) ++below;
            if (below < open.size() && std::abs(out[open[below]].x0 - x0) <= kCell &&
                std::abs(out[open[below]].x1 - x1) <= kCell) {
                TexelRect& r = out[open[below]];
                r.x0 = std::min(r.x0, x0);
                r.x1 = std::max(r.x1, x1);
                r.y1 = y1;
                stillOpen.push_back(open[below++]);
            } else {
                stillOpen.push_back(out.size());
                out.push_back({x0, y0, x1, y1});
            }
        }
        open.swap(stillOpen);
    }
    TexelRect box = out.front();
    long long drawnArea = 0, edges = 0;
    for (const TexelRect& r : out) {
        box.x0 = std::min(box.x0, r.x0);
        box.y0 = std::min(box.y0, r.y0);
        box.x1 = std::max(box.x1, r.x1);
        box.y1 = std::max(box.y1, r.y1);
        drawnArea += static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0);
        edges += (r.x1 - r.x0) + (r.y1 - r.y0);
    }
    // A rasteriser pays for the pixels along a rectangle's sides and its diagonal more than for those
    // inside (they are tested against the edges, a block at a time): about a block of rows and one of
    // columns, eight texels, along each. The parts are kept only where what they leave out of the box
    // around them outweighs what their own edges add, and never more than `most` of them.
    const long long boxArea = static_cast<long long>(box.x1 - box.x0) * (box.y1 - box.y0);
    const long long addedEdges = 2LL * kCell * (edges - ((box.x1 - box.x0) + (box.y1 - box.y0)));
    if (out.size() > most || boxArea - drawnArea <= addedEdges) out.assign(1, box);
}
