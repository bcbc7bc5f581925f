#include "slicing/cut_grid.h"

void CutGrid::reset(std::size_t entries, double cellSize, double radius) {
    std::size_t size = 16;
    while (size < 2 * entries) size *= 2;
    if (cells_.size() < size) cells_.resize(size);
    // Only the part of the table in use is cleared, so a small set after a large one stays cheap.
    mask_ = size - 1;
    for (std::size_t i = 0; i < size; ++i) cells_[i].head = -1;
    next_.clear();
    values_.clear();
    points_.clear();
    invCell_ = 1.0 / cellSize;
    radius_ = radius;
}

void CutGrid::insert(const DVector3& p, std::int32_t value) {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) return;
    if (2 * (values_.size() + 1) > mask_ + 1) grow();
    const std::int64_t x = cellOf(p.x * invCell_), y = cellOf(p.y * invCell_), z = cellOf(p.z * invCell_);
    std::size_t s = slotOf(x, y, z);
    while (cells_[s].head >= 0 && !(cells_[s].x == x && cells_[s].y == y && cells_[s].z == z)) s = (s + 1) & mask_;
    Cell& c = cells_[s];
    const auto entry = static_cast<std::int32_t>(values_.size());
    values_.push_back(value);
    points_.push_back(p);
    if (c.head < 0) {
        c.x = x;
        c.y = y;
        c.z = z;
        next_.push_back(-1);
    } else {
        next_.push_back(c.head);
    }
    c.head = entry;
}

void CutGrid::grow() {
    // More points than announced: double the table and re-link every chain (order within a chain is
    // of no consequence to the callers, which pick by their own order).
    const std::size_t size = 2 * (mask_ + 1);
    if (cells_.size() < size) cells_.resize(size);
    mask_ = size - 1;
    for (std::size_t i = 0; i < size; ++i) cells_[i].head = -1;
    const std::vector<std::int32_t> oldValues = values_;
    const std::vector<DVector3> oldPoints = points_;
    values_.clear();
    next_.clear();
    points_.clear();
    for (std::size_t i = 0; i < oldValues.size(); ++i) insert(oldPoints[i], oldValues[i]);
}
