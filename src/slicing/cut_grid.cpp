#include "slicing/cut_grid.h"

void CutGrid::reset(std::size_t entries, double cellSize, double radius) {
    std::size_t size = 16;
    int bits = 4;
    while (size < 2 * entries) {
        size *= 2;
        ++bits;
    }
    if (cells_.size() < size) cells_.resize(size);
    // Only the part of the table in use is cleared, so a small set after a large one stays cheap.
    mask_ = size - 1;
    shift_ = 64 - bits;
    for (std::size_t i = 0; i < size; ++i) cells_[i].head = free;
    next_.clear();
    values_.clear();
    used_ = 0;
    invCell_ = 1.0 / cellSize;
    radius_ = radius;
}

std::size_t CutGrid::findOrAdd(std::int32_t x, std::int32_t y, std::int32_t z) {
    if (2 * (used_ + 1) > mask_ + 1) grow();
    std::size_t s = slotOf(x, y, z);
    for (;; s = (s + 1) & mask_) {
        Cell& c = cells_[s];
        if (c.head == free) {
            c.x = x;
            c.y = y;
            c.z = z;
            c.head = empty;
            ++used_;
            return s;
        }
        if (c.x == x && c.y == y && c.z == z) return s;
    }
}

void CutGrid::link(std::size_t slot, std::int32_t value) {
    Cell& c = cells_[slot];
    next_.push_back(c.head < 0 ? -1 : c.head);
    c.head = static_cast<std::int32_t>(values_.size());
    values_.push_back(value);
}

void CutGrid::insert(const DVector3& p, std::int32_t value) {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) return;
    const std::int32_t x = cellOf(p.x * invCell_), y = cellOf(p.y * invCell_), z = cellOf(p.z * invCell_);
    link(findOrAdd(x, y, z), value);
}

void CutGrid::grow() {
    // More cells than announced: double the table and move every cell with its chain.
    const std::size_t oldSize = mask_ + 1;
    std::vector<Cell> old(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(oldSize));
    const std::size_t size = 2 * oldSize;
    if (cells_.size() < size) cells_.resize(size);
    mask_ = size - 1;
    --shift_;
    for (std::size_t i = 0; i < size; ++i) cells_[i].head = free;
    for (const Cell& c : old) {
        if (c.head == free) continue;
        std::size_t s = slotOf(c.x, c.y, c.z);
        while (cells_[s].head != free) s = (s + 1) & mask_;
        cells_[s] = c;
    }
}
