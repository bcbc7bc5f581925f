// cut_grid.h: a hash grid over 3D points, to find every stored point near a query point in about O(1).
// The plane cut uses it to pair points within sqrt(delta) and facings within the parallelism tolerance.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "slicing/dvector3.h"

class CutGrid {
public:
    // Empties the grid for about `entries` points. `cellSize` must be a power of two (so the scaling
    // into cells is exact) and larger than 2 * `radius`; a query visits every point within `radius`.
    void reset(std::size_t entries, double cellSize, double radius);
    // Non-finite points are not stored: they are never within any distance of anything.
    void insert(const DVector3& p, std::int32_t value);
    // Calls visit(value) for every stored point within `radius` of p, and for some a little farther.
    template <class Visit>
    void forNear(const DVector3& p, Visit&& visit) const;
    // forNear, then insert: each point meets the earlier ones near it, for half the lookups.
    template <class Visit>
    void visitThenInsert(const DVector3& p, std::int32_t value, Visit&& visit);

    // The cell of coordinate s (in cell units) and the cells that the reach r around it touches.
    static void axis(double s, double r, std::int32_t& cell, std::int32_t& lo, std::int32_t& hi);

private:
    // A slot holds a cell only while its stamp is the grid's current one, so emptying the grid is
    // a new stamp rather than a sweep over the table.
    struct Cell {
        std::int32_t x = 0, y = 0, z = 0;
        std::int32_t head = -1;      // first entry of the cell's chain; -1: none yet
        std::uint32_t stamp = 0;
    };
    static std::int32_t cellOf(double scaled);
    std::size_t slotOf(std::int32_t x, std::int32_t y, std::int32_t z) const;
    void grow();
    std::size_t findOrAdd(std::int32_t x, std::int32_t y, std::int32_t z);
    void link(std::size_t slot, std::int32_t value);
    template <class Visit>
    void visitCell(std::int32_t x, std::int32_t y, std::int32_t z, Visit& visit) const;

    std::vector<Cell> cells_;
    std::vector<std::int32_t> next_;     // sized ahead; the first `entries_` are in use
    std::vector<std::int32_t> values_;
    std::size_t entries_ = 0;
    std::uint32_t stamp_ = 0;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    int shift_ = 60;
    double invCell_ = 1, radius_ = 0;
};

inline std::int32_t CutGrid::cellOf(double scaled) {
    // Clamping keeps far-out points in range: they merely share the outermost cells, which costs time
    // but never misses a neighbour. (No std::floor: without SSE4.1 it is a library call, and this runs
    // several times per point.)
    constexpr double limit = 1 << 30;
    if (!(scaled > -limit)) return -(1 << 30);
    if (!(scaled < limit)) return 1 << 30;
    const auto i = static_cast<std::int32_t>(scaled);   // rounds toward zero
    return static_cast<double>(i) > scaled ? i - 1 : i;
}

inline std::size_t CutGrid::slotOf(std::int32_t x, std::int32_t y, std::int32_t z) const {
    std::uint64_t h = static_cast<std::uint32_t>(x);
    h = (h << 32 | static_cast<std::uint32_t>(y)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<std::uint32_t>(z)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h >> shift_);
}

template <class Visit>
void CutGrid::visitCell(std::int32_t x, std::int32_t y, std::int32_t z, Visit& visit) const {
    for (std::size_t s = slotOf(x, y, z);; s = (s + 1) & mask_) {
        const Cell& c = cells_[s];
        if (c.stamp != stamp_) return;
        if (c.x == x && c.y == y && c.z == z) {
            for (std::int32_t e = c.head; e >= 0; e = next_[e]) visit(values_[e]);
            return;
        }
    }
}

inline void CutGrid::axis(double s, double r, std::int32_t& cell, std::int32_t& lo, std::int32_t& hi) {
    if (!(s > -1e9 && s < 1e9)) {   // the clamped outskirts: no shortcut
        cell = cellOf(s);
        lo = cellOf(s - r);
        hi = cellOf(s + r);
        return;
    }
    cell = cellOf(s);
    const double f = s - cell;   // exact: s and its floor are this close
    lo = f < r ? cell - 1 : cell;
    hi = f > 1 - r ? cell + 1 : cell;
}

template <class Visit>
void CutGrid::forNear(const DVector3& p, Visit&& visit) const {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) return;
    const double r = radius_ * invCell_;
    std::int32_t x, x0, x1, y, y0, y1, z, z0, z1;
    axis(p.x * invCell_, r, x, x0, x1);
    axis(p.y * invCell_, r, y, y0, y1);
    axis(p.z * invCell_, r, z, z0, z1);
    if (x0 == x1 && y0 == y1 && z0 == z1) {
        visitCell(x, y, z, visit);
        return;
    }
    for (std::int32_t cx = x0; cx <= x1; ++cx)
        for (std::int32_t cy = y0; cy <= y1; ++cy)
            for (std::int32_t cz = z0; cz <= z1; ++cz) visitCell(cx, cy, cz, visit);
}

template <class Visit>
void CutGrid::visitThenInsert(const DVector3& p, std::int32_t value, Visit&& visit) {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) return;
    const double r = radius_ * invCell_;
    std::int32_t x, x0, x1, y, y0, y1, z, z0, z1;
    axis(p.x * invCell_, r, x, x0, x1);
    axis(p.y * invCell_, r, y, y0, y1);
    axis(p.z * invCell_, r, z, z0, z1);
    if (x0 != x1 || y0 != y1 || z0 != z1) {
        // Near a cell wall (rare with cells much wider than the reach): look at every cell in reach.
        for (std::int32_t cx = x0; cx <= x1; ++cx)
            for (std::int32_t cy = y0; cy <= y1; ++cy)
                for (std::int32_t cz = z0; cz <= z1; ++cz) visitCell(cx, cy, cz, visit);
        link(findOrAdd(x, y, z), value);
        return;
    }
    const std::size_t slot = findOrAdd(x, y, z);
    for (std::int32_t e = cells_[slot].head; e >= 0; e = next_[e]) visit(values_[e]);
    link(slot, value);
}

inline std::size_t CutGrid::findOrAdd(std::int32_t x, std::int32_t y, std::int32_t z) {
    if (2 * (used_ + 1) > mask_ + 1) grow();
    for (std::size_t s = slotOf(x, y, z);; s = (s + 1) & mask_) {
        Cell& c = cells_[s];
        if (c.stamp != stamp_) {
            c.x = x;
            c.y = y;
            c.z = z;
            c.head = -1;
            c.stamp = stamp_;
            ++used_;
            return s;
        }
        if (c.x == x && c.y == y && c.z == z) return s;
    }
}

inline void CutGrid::link(std::size_t slot, std::int32_t value) {
    if (entries_ == values_.size()) {
        values_.resize(2 * entries_ + 16);
        next_.resize(2 * entries_ + 16);
    }
    Cell& c = cells_[slot];
    next_[entries_] = c.head;
    values_[entries_] = value;
    c.head = static_cast<std::int32_t>(entries_++);
}

inline void CutGrid::insert(const DVector3& p, std::int32_t value) {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) return;
    const std::int32_t x = cellOf(p.x * invCell_), y = cellOf(p.y * invCell_), z = cellOf(p.z * invCell_);
    link(findOrAdd(x, y, z), value);
}
