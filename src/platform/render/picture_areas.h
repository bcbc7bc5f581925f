// picture_areas.h: where in a picture a filtered sample can find anything but clear texels. A UI image
// draws only these parts of its rect: everywhere else each texel a sample reads is clear, and a clear
// sample blended over the screen leaves the pixel as it was, so leaving it out changes no pixel and
// spares the blending (a phone's fill rate, a software rasteriser's time).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/picture.h"

// How far from where a sample lands, in full-size texels, the texels it reads can lie, for a mipmapped
// picture shown at `texelsPerPixel` (along the axis it is shrunk most; 1 or less: shown at its own size
// or larger). At its own size or larger, bilinear filtering of the full-size level: one texel. Shrunk,
// trilinear filtering reads down to level floor(log2) + 1; a texel there is made from full-size texels
// within three of its own widths, and the filter reads its neighbours too: five of its widths.
int sampleReach(float texelsPerPixel);

// A rectangle of texels, [x0, x1) x [y0, y1), in the picture's own rows (row 0 at the bottom).
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TexelRect&) const = default;
};

// How near each cell of a picture comes to a texel that is not clear. Cells are kCell x kCell texels
// (the last column and row of cells may be narrower).
class PictureCover {
public:
    static constexpr int kCell = 8;
    // Distances are counted up to this; it stands for this far or more, or for no ink at all.
    static constexpr int kFar = 255;

    PictureCover() = default;   // a picture of no texels: nothing to draw
    explicit PictureCover(const Picture& picture);   // reads every texel once

    int width() const { return width_; }
    int height() const { return height_; }

    // Rectangles that together hold every texel within `reach` texels, along both axes, of one that is
    // not clear (`reach` below 0 counts as 0), none of them overlapping: whole cells, joined along a row
    // of cells into runs, and a run into the rectangle below it where their ends lie within a cell of
    // each other. Where they would leave out less of the box around them than their own edges add (a
    // rasteriser tests the pixels along a triangle's edges a block at a time), or number more than
    // `most`, that box alone; a picture clear all over gives none. Replaces what `out` held.
    void areas(int reach, std::size_t most, std::vector<TexelRect>& out) const;

private:
    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    bool inked_ = false;
    // Per cell, row by row from the bottom: the least distance (the larger of the two axes' distances,
    // at most kFar) from one of its texels to a texel that is not clear.
    std::vector<std::uint8_t> nearest_;
};
