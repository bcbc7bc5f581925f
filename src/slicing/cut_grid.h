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

private:
    struct Cell {
        std::int64_t x = 0, y = 0, z = 0;
        std::int32_t head = -1;   // first entry of the cell's chain; -1: the slot is free
    };
    static std::int64_t cellOf(double scaled);
    std::size_t slotOf(std::int64_t x, std::int64_t y, std::int64_t z) const;
    void grow();

    std::vector<Cell> cells_;
    std::vector<std::int32_t> next_;
    std::vector<std::int32_t> values_;
    std::vector<DVector3> points_;   // kept for growing only
    std::size_t mask_ = 0;
    double invCell_ = 1, radius_ = 0;
};

inline std::int64_t CutGrid::cellOf(double scaled) {
    // Clamping keeps far-out points in range; they merely share a cell with their neighbours.
    constexpr double limit = 4.0e18;
    const double q = std::floor(scaled);
    return static_cast<std::int64_t>(q < -limit ? -limit : (q > limit ? limit : q));
}

inline std::size_t CutGrid::slotOf(std::int64_t x, std::int64_t y, std::int64_t z) const {
    std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint64_t>(z) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    return static_cast<std::size_t>(h) & mask_;
}

template <class Visit>
void CutGrid::forNear(const DVector3& p, Visit&& visit) const {
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) return;
    const std::int64_t x0 = cellOf((p.x - radius_) * invCell_), x1 = cellOf((p.x + radius_) * invCell_);
    const std::int64_t y0 = cellOf((p.y - radius_) * invCell_), y1 = cellOf((p.y + radius_) * invCell_);
    const std::int64_t z0 = cellOf((p.z - radius_) * invCell_), z1 = cellOf((p.z + radius_) * invCell_);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cy = y0; cy <= y1; ++cy)
            for (std::int64_t cz = z0; cz <= z1; ++cz) {
                for (std::size_t s = slotOf(cx, cy, cz);; s = (s + 1) & mask_) {
                    const Cell& c = cells_[s];
                    if (c.head < 0) break;
                    if (c.x == cx && c.y == cy && c.z == cz) {
                        for (std::int32_t e = c.head; e >= 0; e = next_[e]) visit(values_[e]);
                        break;
                    }
                }
            }
}
