// coverage_mask.h: an 8-bit coverage map (text, mostly) placed relative to a layout origin, which the
// painter fills with any paint; blurred copies make soft shadows and glows.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace Art {

struct CoverageMask {
    int width = 0;
    int height = 0;
    Vector2 offset{0, 0};               // where the mask's top-left pixel sits from the layout origin
    std::vector<std::uint8_t> values;   // rows top first

    CoverageMask() = default;
    CoverageMask(int w, int h, Vector2 at);

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t at(int x, int y) const {
        return (x < 0 || y < 0 || x >= width || y >= height)
                   ? 0 : values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // Adds another mask (saturating) at its own offset; this mask grows to hold both.
    void merge(const CoverageMask& other, Vector2 shift = {0, 0});
    // The union of copies moved by step, 2 x step … count x step (not the mask itself): the side of
    // an extruded word, in one mask instead of `count` drawings.
    CoverageMask extruded(Vector2 step, int count) const;
    // A copy softened by three box passes of `radius` pixels (about a Gaussian of that spread), grown
    // on every side so nothing is cut off.
    CoverageMask blurred(int radius) const;
};

}  // namespace Art
