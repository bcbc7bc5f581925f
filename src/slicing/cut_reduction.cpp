#include "slicing/cut_reduction.h"

#include <algorithm>
#include <cmath>

#include "slicing/cut_delta.h"

namespace {

// Facings within the parallelism tolerance (a dot product above 1 - delta) are less than
// sqrt(2 * delta) = 4.5e-5 apart; the reach leaves room for the rough facing's rounding, and cells 64
// times wider than the reach keep most lookups to one cell.
constexpr double facingCell = 1.0 / 128;
constexpr double facingReach = 1.0 / 8192;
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
        // any triangle that is not thinner than the limit, so the grid finds every partner. One pass:
        // each triangle meets the earlier ones near it, then joins them.
        s.roughFacing.resize(count);
        s.special.clear();
        s.nearPairs.clear();
        s.facingGrid.reset(count, facingCell, facingReach);
        for (std::size_t t = 0; t < count; ++t) {
            const DVector3 v0 = at(pos, tri[3 * t]), v1 = at(pos, tri[3 * t + 1]), v2 = at(pos, tri[3 * t + 2]);
            const DVector3 a = v1 - v0, b = v2 - v1;
            const DVector3 c = DVector3::Cross(a, b);
            const double c2 = c.sqrMagnitude();
            if (!(c2 >= thinSine2 * (a.sqrMagnitude() * b.sqrMagnitude())) || !std::isfinite(c2) || c2 == 0) {
                s.special.push_back(static_cast<std::int32_t>(t));
                continue;
            }
            const DVector3 rough = c / std::sqrt(c2);
            const auto later = static_cast<std::int32_t>(t);
            s.facingGrid.visitThenInsert(rough, later, [&](std::int32_t earlier) { s.nearPairs.emplace_back(earlier, later); });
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
