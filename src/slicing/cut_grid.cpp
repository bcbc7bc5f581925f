/*
 * Sizes, empties and enlarges the hash table. The cell vector never shrinks; mask_ and shift_
 * decide how much of it is in use, so they must change together.
 */
#include "slicing/cut_grid.h"

void CutGrid::reset(std::size_t entries, double cellSize, double radius) {
    std::size_t size = 16;
    int bits = 4;
    // Gives at least two slots per entry: 100 entries lead to 256 slots, 8 bits and a shift of 56.
    while (size < 2 * entries) {
        size *= 2;
        ++bits;
    }
    if (cells_.size() < size) cells_.resize(size);
    mask_ = size - 1;
    shift_ = 64 - bits;
    if (++stamp_ == 0) {   // the stamps went round: start the table afresh
        for (Cell& c : cells_) c.stamp = 0;
        stamp_ = 1;
    }
    if (values_.size() < entries) {
        values_.resize(entries);
        next_.resize(entries);
    }
    entries_ = 0;
    used_ = 0;
    invCell_ = 1.0 / cellSize;
    radius_ = radius;
}

void CutGrid::grow() {
    // More cells than announced: double the table and move every cell with its chain.
    const std::size_t oldSize = mask_ + 1;
    std::vector<Cell> old(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(oldSize));
    const std::size_t size = 2 * oldSize;
    if (cells_.size() < size) cells_.resize(size);
    mask_ = size - 1;
    --shift_;
    const std::uint32_t previous = stamp_;
    if (++stamp_ == 0) {
        for (Cell& c : cells_) c.stamp = 0;
        stamp_ = 1;
    }
    for (const Cell& c : old) {
        // Only cells with the former stamp were live; each keeps its chain head, so values_ and
        // next_ stay as they are.
        if (c.stamp != previous) continue;
        std::size_t s = slotOf(c.x, c.y, c.z);
        while (cells_[s].stamp == stamp_) s = (s + 1) & mask_;
        cells_[s] = c;
        cells_[s].stamp = stamp_;
    }
}
