#include "slicing/cut_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "slicing/cut_delta.h"

namespace {

// Facings within the parallelism tolerance (a dot product above 1 - delta) are less than
// sqrt(2 * delta) = 4.5e-5 apart; the reach (6.1e-5) leaves room for the rough facing's error (below
// 1e-6), and cells 256 times wider than the reach keep nearly every lookup to one cell.
constexpr double facingCell = 1.0 / 64;
constexpr double facingReach = 1.0 / 16384;
// Below this squared sine of its corner a triangle's facing is too sensitive to rounding for the grid.
constexpr double thinSine2 = 1e-16;

inline DVector3 at(const Vector3* pos, std::int32_t id) { return DVector3(pos[id]); }

DVector3 exactFacing(const Vector3* pos, const std::int32_t* t) {
    const DVector3 v0 = at(pos, t[0]), v1 = at(pos, t[1]), v2 = at(pos, t[2]);
    return DVector3::Cross((v1 - v0).normalized(), (v2 - v1).normalized()).normalized();
}

}  // namespace

bool reducePart(const Vector3* pos, std::vector<std::int32_t>& part, ReductionScratch& s, std::size_t smallSetSize) {
    const std::size_t count = part.size() / 3;
    if (count < 2) return true;
    const std::int32_t* tri = part.data();

    s.facing.resize(count);
    s.facingKnown.assign(count, 0);
    s.alive.assign(count, 1);
    s.fans.clear();
    s.fanEnds.clear();
    auto facing = [&](std::size_t t) -> const DVector3& {
        if (!s.facingKnown[t]) {
            s.facing[t] = exactFacing(pos, tri + 3 * t);
            s.facingKnown[t] = 1;
        }
        return s.facing[t];
    };
    auto sameFacing = [&](std::size_t a, std::size_t b) { return DVector3::Dot(facing(a), facing(b)) > 1 - cutDelta; };

    const bool useGrid = count > smallSetSize;
    if (useGrid) {
        // The rough facing comes from the unnormalised edges; it lies within 1e-7 of the exact one for
        // any triangle that is not thinner than the limit, so the grid finds every partner.
        //
        // First a cheap census: every triangle counts itself in a small table under each cell its reach
        // touches. Two triangles within reach of each other share a cell (the later one's own), so a
        // triangle whose cells all hold a count of 1 has no partner and stays out of the grid.
        s.roughFacing.resize(count);
        s.roughBucket.resize(count);
        s.special.clear();
        s.nearPairs.clear();
        std::size_t buckets = 1024;
        int bits = 10;
        while (buckets < 16 * count) {
            buckets *= 2;
            ++bits;
        }
        s.census.resize(buckets);
        std::memset(s.census.data(), 0, buckets);
        const double inv = 1 / facingCell, reach = facingReach / facingCell;
        auto bucketOf = [&](std::int32_t x, std::int32_t y, std::int32_t z) {
            std::uint64_t h = static_cast<std::uint32_t>(x);
            h = (h << 32 | static_cast<std::uint32_t>(y)) * 0x9E3779B97F4A7C15ull;
            h = (h ^ static_cast<std::uint32_t>(z)) * 0xC2B2AE3D27D4EB4Full;
            return static_cast<std::uint32_t>(h >> (64 - bits));
        };
        constexpr std::uint32_t several = 0xFFFFFFFF;   // reach spans cells: always looked at closely
        for (std::size_t t = 0; t < count; ++t) {
            const DVector3 v0 = at(pos, tri[3 * t]), v1 = at(pos, tri[3 * t + 1]), v2 = at(pos, tri[3 * t + 2]);
            const DVector3 a = v1 - v0, b = v2 - v1;
            const DVector3 c = DVector3::Cross(a, b);
            const double c2 = c.sqrMagnitude();
            if (!(c2 >= thinSine2 * (a.sqrMagnitude() * b.sqrMagnitude())) || !std::isfinite(c2) || c2 == 0) {
                s.special.push_back(static_cast<std::int32_t>(t));
                s.roughBucket[t] = several;
                continue;
            }
            const DVector3 rough = c / std::sqrt(c2);
            s.roughFacing[t] = rough;
            std::int32_t x, x0, x1, y, y0, y1, z, z0, z1;
            CutGrid::axis(rough.x * inv, reach, x, x0, x1);
            CutGrid::axis(rough.y * inv, reach, y, y0, y1);
            CutGrid::axis(rough.z * inv, reach, z, z0, z1);
            if (x0 == x1 && y0 == y1 && z0 == z1) {
                const std::uint32_t bucket = bucketOf(x, y, z);
                s.roughBucket[t] = bucket;
                if (s.census[bucket] < 2) ++s.census[bucket];
                continue;
            }
            s.roughBucket[t] = several;
            for (std::int32_t cx = x0; cx <= x1; ++cx)
                for (std::int32_t cy = y0; cy <= y1; ++cy)
                    for (std::int32_t cz = z0; cz <= z1; ++cz) {
                        const std::uint32_t bucket = bucketOf(cx, cy, cz);
                        if (s.census[bucket] < 2) ++s.census[bucket];
                    }
        }
        // One pass over the crowded ones: each meets the earlier ones near it, then joins them.
        s.facingGrid.reset(count, facingCell, facingReach);
        for (std::size_t t = 0; t < count; ++t) {
            const std::uint32_t bucket = s.roughBucket[t];
            if (bucket != several && s.census[bucket] < 2) continue;
            if (bucket == several && !s.special.empty() && std::binary_search(s.special.begin(), s.special.end(), static_cast<std::int32_t>(t))) continue;
            const auto later = static_cast<std::int32_t>(t);
            s.facingGrid.visitThenInsert(s.roughFacing[t], later, [&](std::int32_t earlier) { s.nearPairs.emplace_back(earlier, later); });
        }
        std::sort(s.nearPairs.begin(), s.nearPairs.end());
    }

    bool failed = false;
    std::size_t specialFrom = 0;   // specials before the seed can no longer join a set
    std::size_t pairFrom = 0;
    for (std::size_t seed = 0; seed < count && !failed; ++seed) {
        if (!s.alive[seed]) continue;
        s.group.clear();
        if (!useGrid) {
            for (std::size_t t = seed + 1; t < count; ++t)
                if (s.alive[t] && sameFacing(seed, t)) s.group.push_back(static_cast<std::int32_t>(t));
        } else {
            while (specialFrom < s.special.size() && static_cast<std::size_t>(s.special[specialFrom]) <= seed) ++specialFrom;
            while (pairFrom < s.nearPairs.size() && static_cast<std::size_t>(s.nearPairs[pairFrom].first) < seed) ++pairFrom;
            const bool seedSpecial = specialFrom > 0 && static_cast<std::size_t>(s.special[specialFrom - 1]) == seed;
            if (seedSpecial) {
                for (std::size_t t = seed + 1; t < count; ++t)
                    if (s.alive[t] && sameFacing(seed, t)) s.group.push_back(static_cast<std::int32_t>(t));
            } else {
                for (std::size_t k = pairFrom; k < s.nearPairs.size() && static_cast<std::size_t>(s.nearPairs[k].first) == seed; ++k) {
                    const auto t = static_cast<std::size_t>(s.nearPairs[k].second);
                    if (s.alive[t] && sameFacing(seed, t)) s.group.push_back(s.nearPairs[k].second);
                }
                if (specialFrom < s.special.size()) {
                    for (std::size_t k = specialFrom; k < s.special.size(); ++k) {
                        const auto t = static_cast<std::size_t>(s.special[k]);
                        if (s.alive[t] && sameFacing(seed, t)) s.group.push_back(s.special[k]);
                    }
                    std::sort(s.group.begin(), s.group.end());
                }
            }
        }
        if (s.group.empty()) continue;
        s.group.insert(s.group.begin(), static_cast<std::int32_t>(seed));

        // The set's directed edges, corner 0->1, 1->2, 2->0 of each triangle in order.
        s.edges.clear();
        for (const std::int32_t g : s.group)
            for (int j = 0; j < 3; ++j) {
                s.edges.push_back(tri[3 * g + j]);
                s.edges.push_back(tri[3 * g + (j + 1) % 3]);
            }
        const int interior = removeInteriorEdges(pos, s.edges, s.outline, smallSetSize);
        if (interior != static_cast<int>(s.group.size()) - 1) {
            failed = true;
            break;
        }
        mergeParallelSegments(pos, s.edges, s.outline, smallSetSize);
        removeClosePointsSkipping(pos, s.edges, s.outline, smallSetSize);
        // Fewer than three points make no fan, and a fan order that never settles makes none either:
        // both are sets that are not one simple polygon.
        if (s.edges.size() < 3 || !orderFan(pos, s.edges, s.outline)) {
            failed = true;
            break;
        }
        for (std::size_t j = 0; j + 2 < s.edges.size(); ++j) {
            s.fans.push_back(s.edges[0]);
            s.fans.push_back(s.edges[j + 1]);
            s.fans.push_back(s.edges[j + 2]);
        }
        s.fanEnds.push_back(s.fans.size());
        for (const std::int32_t g : s.group) s.alive[g] = 0;
    }

    if (s.fanEnds.empty()) return !failed;
    // Each set's fan went in front of everything, its last triangle first; the untouched triangles
    // follow in their order.
    s.rebuilt.clear();
    s.rebuilt.reserve(s.fans.size() + part.size());
    for (std::size_t g = s.fanEnds.size(); g-- > 0;) {
        const std::size_t begin = g == 0 ? 0 : s.fanEnds[g - 1];
        for (std::size_t t = s.fanEnds[g]; t > begin; t -= 3) {
            s.rebuilt.push_back(s.fans[t - 3]);
            s.rebuilt.push_back(s.fans[t - 2]);
            s.rebuilt.push_back(s.fans[t - 1]);
        }
    }
    for (std::size_t t = 0; t < count; ++t)
        if (s.alive[t]) {
            s.rebuilt.push_back(tri[3 * t]);
            s.rebuilt.push_back(tri[3 * t + 1]);
            s.rebuilt.push_back(tri[3 * t + 2]);
        }
    part.swap(s.rebuilt);
    return !failed;
}
