#include "slicing/cut_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "slicing/cut_delta.h"

namespace {

// Facings within the parallelism tolerance (a dot product above 1 - delta) are less than
// sqrt(2 * delta) = 4.5e-5 apart; the reach (6.1e-5) leaves room for the rough facing's error (below
// 1e-6). Cells 64 times wider than the reach keep most lookups to one cell while leaving neighbouring
// facings of a fine mesh (a 81,920-triangle sphere) in cells of their own, so the census finds them alone.
constexpr double facingCell = 1.0 / 256;
constexpr double facingReach = 1.0 / 16384;
// Below this squared sine of its corner a triangle's facing is too sensitive to rounding for the grid.
constexpr double thinSine2 = 1e-16;

inline DVector3 at(const Vector3* pos, std::int32_t id) { return DVector3(pos[id]); }

DVector3 exactFacing(const Vector3* pos, const std::int32_t* t) {
    const DVector3 v0 = at(pos, t[0]), v1 = at(pos, t[1]), v2 = at(pos, t[2]);
    return DVector3::Cross((v1 - v0).normalized(), (v2 - v1).normalized()).normalized();
}

// The exact same-facing test, each triangle's facing computed once and only when a test needs it.
struct Facings {
    const Vector3* pos;
    const std::int32_t* tri;
    ReductionScratch& s;

    const DVector3& of(std::size_t t) {
        if (!s.facingKnown[t]) {
            s.facing[t] = exactFacing(pos, tri + 3 * t);
            s.facingKnown[t] = 1;
        }
        return s.facing[t];
    }
    bool same(std::size_t a, std::size_t b) { return DVector3::Dot(of(a), of(b)) > 1 - cutDelta; }
};

// The roughBucket of a triangle that is in no single bucket (its reach spans cells, or it is special):
// such a triangle is always looked at closely.
constexpr std::uint32_t severalBuckets = 0xFFFFFFFF;
// The span of a special triangle's cell (a real span has only its low six bits).
constexpr std::uint32_t specialSpan = 0x80;

// The census table: 16 buckets or more per triangle (at least 1024), as a power of two.
int censusBits(std::size_t count) {
    std::size_t buckets = 1024;
    int bits = 10;
    while (buckets < 16 * count) {
        buckets *= 2;
        ++bits;
    }
    return bits;
}

// The census bucket of a cell: the grid's hash folded to `bits` bits.
inline std::uint32_t censusBucket(std::int32_t x, std::int32_t y, std::int32_t z, int bits) {
    std::uint64_t h = static_cast<std::uint32_t>(x);
    h = (h << 32 | static_cast<std::uint32_t>(y)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<std::uint32_t>(z)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::uint32_t>(h >> (64 - bits));
}

// Triangles a block in the census's first two loops.
constexpr std::size_t censusBlock = 512;

// Counts the rough facing of every triangle under each census bucket its reach touches (up to 2), and
// lists the triangles too thin for the grid as special.
//
// The rough facing comes from the unnormalised edges; it lies within 1e-7 of the exact one for any
// triangle that is not thinner than the limit, so the grid finds every partner. Two triangles within
// reach of each other share a cell (the later one's own), so a triangle whose cells all hold a count of
// 1 has no partner and can stay out of the grid.
// The cell of coordinate v (in cells, |v| well inside the int range) and the side bits of its reach r.
inline std::int32_t facingAxis(double v, double r, std::uint32_t& span, int shift) {
    const auto i = static_cast<std::int32_t>(v);   // rounds toward zero
    const std::int32_t cell = static_cast<double>(i) > v ? i - 1 : i;
    const double f = v - cell;   // exact: v and its floor are this close
    span |= (static_cast<std::uint32_t>(f < r) | static_cast<std::uint32_t>(f > 1 - r) << 1) << shift;
    return cell;
}

// The cell of a unit rough facing, as CutGrid::axis gives it, with the neighbours its reach touches.
inline FacingCell facingCellOf(const DVector3& rough) {
    const double inv = 1 / facingCell, reach = facingReach / facingCell;
    FacingCell c;
    c.x = facingAxis(rough.x * inv, reach, c.span, 0);
    c.y = facingAxis(rough.y * inv, reach, c.span, 2);
    c.z = facingAxis(rough.z * inv, reach, c.span, 4);
    return c;
}

// Calls visit(bucket) for every census bucket of the cells that a spanning facing's reach touches.
template <class Visit>
inline bool anySpannedBucket(const FacingCell& c, int bits, Visit&& visit) {
    const std::int32_t x0 = c.x - static_cast<std::int32_t>(c.span & 1),
                       x1 = c.x + static_cast<std::int32_t>(c.span >> 1 & 1);
    const std::int32_t y0 = c.y - static_cast<std::int32_t>(c.span >> 2 & 1),
                       y1 = c.y + static_cast<std::int32_t>(c.span >> 3 & 1);
    const std::int32_t z0 = c.z - static_cast<std::int32_t>(c.span >> 4 & 1),
                       z1 = c.z + static_cast<std::int32_t>(c.span >> 5 & 1);
    for (std::int32_t cx = x0; cx <= x1; ++cx)
        for (std::int32_t cy = y0; cy <= y1; ++cy)
            for (std::int32_t cz = z0; cz <= z1; ++cz)
                if (visit(censusBucket(cx, cy, cz, bits))) return true;
    return false;
}

// Counts the rough facing of every triangle under each census bucket its reach touches (up to 2), and
// lists the triangles too thin for the grid as special.
//
// The rough facing comes from the unnormalised edges; it lies within 1e-7 of the exact one for any
// triangle that is not thinner than the limit, so the grid finds every partner. Two triangles within
// reach of each other share a cell (the later one's own), so a triangle whose cells all hold a count of
// 1 has no partner and can stay out of the grid.
void takeFacingCensus(const Vector3* pos, const std::int32_t* tri, std::size_t count, ReductionScratch& s) {
    // The rough facings are needed only for their cells: a block of them at a time stays in the nearest
    // cache, where a part's worth would be written out and read back.
    s.roughFacing.resize(std::min(count, censusBlock));
    s.roughCell.resize(count);
    s.roughBucket.resize(count);
    s.special.clear();
    // Three loops of plain arithmetic each, whose triangles overlap in the pipeline: the rough facings
    // (the square root and the division no longer wait on the hashing of the triangle before), their
    // cells, then the tally.
    for (std::size_t first = 0; first < count; first += censusBlock) {
        const std::size_t n = std::min(censusBlock, count - first);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t t = first + k;
            const DVector3 v0 = at(pos, tri[3 * t]), v1 = at(pos, tri[3 * t + 1]), v2 = at(pos, tri[3 * t + 2]);
            const DVector3 a = v1 - v0, b = v2 - v1;
            const DVector3 c = DVector3::Cross(a, b);
            const double c2 = c.sqrMagnitude();
            if (!(c2 >= thinSine2 * (a.sqrMagnitude() * b.sqrMagnitude())) || !std::isfinite(c2) || c2 == 0) {
                s.special.push_back(static_cast<std::int32_t>(t));
                s.roughFacing[k] = DVector3();   // a cell like any other, never used
                continue;
            }
            // One division for the three components: the rough facing moves by an ulp or two, far inside
            // the room the reach leaves.
            s.roughFacing[k] = c * (1 / std::sqrt(c2));
        }
        for (std::size_t k = 0; k < n; ++k) s.roughCell[first + k] = facingCellOf(s.roughFacing[k]);
    }

    const int bits = censusBits(count);
    const std::size_t buckets = std::size_t{1} << bits;
    s.census.resize(buckets);
    std::memset(s.census.data(), 0, buckets);
    auto tally = [&](std::uint32_t bucket) {
        if (s.census[bucket] < 2) ++s.census[bucket];
        return false;
    };
    // The special ones are marked in their cells, so that the tally tests one field for the usual case.
    for (const std::int32_t t : s.special) s.roughCell[static_cast<std::size_t>(t)].span = specialSpan;
    for (std::size_t t = 0; t < count; ++t) {
        const FacingCell& c = s.roughCell[t];
        if (c.span == specialSpan) {
            s.roughBucket[t] = severalBuckets;
            continue;
        }
        if (c.span == 0) {
            s.roughBucket[t] = censusBucket(c.x, c.y, c.z, bits);
            tally(s.roughBucket[t]);
            continue;
        }
        s.roughBucket[t] = severalBuckets;
        anySpannedBucket(c, bits, tally);
    }
}

// Whether a triangle may have a partner: some census bucket in its reach holds another triangle.
// Two triangles within reach of each other both count in the bucket of either one's own cell.
bool crowded(std::size_t t, int bits, const ReductionScratch& s) {
    const std::uint32_t bucket = s.roughBucket[t];
    if (bucket != severalBuckets) return s.census[bucket] >= 2;
    return anySpannedBucket(s.roughCell[t], bits, [&](std::uint32_t b) { return s.census[b] >= 2; });
}

// An entry of the crowded list: a crowded triangle (its number among the crowded ones) under the census
// bucket of its own cell. Sorted, the entries of a bucket lie together and in triangle order.
inline std::uint64_t crowdedEntry(std::uint32_t bucket, std::size_t crowdedIndex) {
    return std::uint64_t{bucket} << 32 | crowdedIndex;
}
inline std::uint32_t entryBucket(std::uint64_t entry) { return static_cast<std::uint32_t>(entry >> 32); }
inline std::size_t entryIndex(std::uint64_t entry) { return static_cast<std::size_t>(entry & 0xFFFFFFFFu); }

// Lists the crowded, non-special triangles in order, and each under the bucket of its own cell, sorted,
// with where each one's entry lies. A triangle's partners are all crowded, and each has its own cell in
// the triangle's reach: they are the later entries of the buckets of the cells in that reach (of its own
// cell alone when the reach stays in it). Sorting keeps a part in which many triangles face alike
// (a flat grid) near-linear, where listing every near pair would square it.
void listCrowded(std::size_t count, ReductionScratch& s) {
    s.crowded.clear();
    s.crowdedEntries.clear();
    const int bits = censusBits(count);
    for (std::size_t t = 0; t < count; ++t) {
        if (!crowded(t, bits, s) || s.roughCell[t].span == specialSpan) continue;
        const FacingCell& c = s.roughCell[t];
        const std::uint32_t own =
            s.roughBucket[t] != severalBuckets ? s.roughBucket[t] : censusBucket(c.x, c.y, c.z, bits);
        s.crowdedEntries.push_back(crowdedEntry(own, s.crowded.size()));
        s.crowded.push_back(static_cast<std::int32_t>(t));
    }
    std::sort(s.crowdedEntries.begin(), s.crowdedEntries.end());
    s.entryAt.resize(s.crowded.size());
    for (std::size_t k = 0; k < s.crowdedEntries.size(); ++k) s.entryAt[entryIndex(s.crowdedEntries[k])] = k;
}

// The exact facings that the sets will surely ask for, worked out ahead in one loop: each is a long chain
// of square roots and divisions, and those of different triangles overlap there, where asked for one at
// a time inside the set search each would wait for the one before. Without the grid every facing is
// compared; with it, those of the triangles that share their bucket with another.
void computeLikelyFacings(bool useGrid, std::size_t count, Facings& facings, ReductionScratch& s) {
    if (!useGrid) {
        for (std::size_t t = 0; t < count; ++t) facings.of(t);
        return;
    }
    const std::vector<std::uint64_t>& e = s.crowdedEntries;
    for (std::size_t k = 0; k < e.size(); ++k)
        if ((k > 0 && entryBucket(e[k - 1]) == entryBucket(e[k])) ||
            (k + 1 < e.size() && entryBucket(e[k + 1]) == entryBucket(e[k])))
            facings.of(static_cast<std::size_t>(s.crowded[entryIndex(e[k])]));
}

// The seed's set without the grid: every live later triangle facing its way, in order.
inline void collectByScan(std::size_t seed, std::size_t count, Facings& facings, ReductionScratch& s) {
    for (std::size_t t = seed + 1; t < count; ++t)
        if (s.alive[t] && facings.same(seed, t)) s.group.push_back(static_cast<std::int32_t>(t));
}

// Where the seeds have got to in the specials and the crowded: both only move forward, as the seeds do.
struct GridCursor {
    std::size_t specialFrom = 0;   // specials before the seed can no longer join a set
    std::size_t crowdedFrom = 0;   // the first crowded triangle from the seed on
};

// The live triangles of `bucket`'s entries from `from` on that face the seed's way (all later than it).
inline void collectFromBucket(std::size_t seed, std::uint32_t bucket, std::size_t from, Facings& facings,
                              ReductionScratch& s) {
    const std::vector<std::uint64_t>& e = s.crowdedEntries;
    for (std::size_t k = from; k < e.size() && entryBucket(e[k]) == bucket; ++k) {
        const std::int32_t t = s.crowded[entryIndex(e[k])];
        if (s.alive[static_cast<std::size_t>(t)] && facings.same(seed, static_cast<std::size_t>(t)))
            s.group.push_back(t);
    }
}

// The seed's set from the census: the later entries of the buckets in its reach and the later specials,
// in order. A special seed is compared with every later triangle, as without the grid.
void collectByGrid(std::size_t seed, std::size_t count, int bits, Facings& facings, GridCursor& cursor,
                   ReductionScratch& s) {
    while (cursor.specialFrom < s.special.size() && static_cast<std::size_t>(s.special[cursor.specialFrom]) <= seed)
        ++cursor.specialFrom;
    const bool seedSpecial = cursor.specialFrom > 0 && static_cast<std::size_t>(s.special[cursor.specialFrom - 1]) == seed;
    if (seedSpecial) {
        collectByScan(seed, count, facings, s);
        return;
    }
    while (cursor.crowdedFrom < s.crowded.size() && static_cast<std::size_t>(s.crowded[cursor.crowdedFrom]) < seed)
        ++cursor.crowdedFrom;
    if (cursor.crowdedFrom < s.crowded.size() && static_cast<std::size_t>(s.crowded[cursor.crowdedFrom]) == seed) {
        const std::size_t index = cursor.crowdedFrom, own = s.entryAt[index];
        const std::uint32_t ownBucket = entryBucket(s.crowdedEntries[own]);
        collectFromBucket(seed, ownBucket, own + 1, facings, s);
        const FacingCell& c = s.roughCell[seed];
        if (c.span != 0) {
            // The other cells in reach; a bucket that two of them share is searched once.
            std::uint32_t seen[8];
            std::size_t seenCount = 0;
            anySpannedBucket(c, bits, [&](std::uint32_t b) {
                if (b == ownBucket || std::find(seen, seen + seenCount, b) != seen + seenCount) return false;
                seen[seenCount++] = b;
                const auto first =
                    std::lower_bound(s.crowdedEntries.begin(), s.crowdedEntries.end(), crowdedEntry(b, index + 1));
                collectFromBucket(seed, b, static_cast<std::size_t>(first - s.crowdedEntries.begin()), facings, s);
                return false;
            });
        }
    }
    for (std::size_t k = cursor.specialFrom; k < s.special.size(); ++k) {
        const auto t = static_cast<std::size_t>(s.special[k]);
        if (s.alive[t] && facings.same(seed, t)) s.group.push_back(s.special[k]);
    }
    std::sort(s.group.begin(), s.group.end());
}

// Rebuilds the set in s.group (seed first) as one fan over its outline, appended to s.fans, and takes
// its triangles out of the part. False when the set is not one simple polygon.
bool rebuildSet(const Vector3* pos, const std::int32_t* tri, ReductionScratch& s, std::size_t smallSetSize) {
    // A set of one simple polygon loses exactly one pair of edges per triangle after the first.
    const int interiorExpected = static_cast<int>(s.group.size()) - 1;
    const std::size_t edgeCount = 3 * s.group.size();
    if (edgeCount <= smallSetSize && edgeCount <= smallOutlineMost) {
        if (!smallSetOutline(pos, tri, s.group.data(), s.group.size(), interiorExpected, s.edges, s.outline))
            return false;
    } else {
        listSetEdges(tri, s.group.data(), s.group.size(), s.edges);
        if (removeInteriorEdges(pos, s.edges, s.outline, smallSetSize) != interiorExpected) return false;
        mergeParallelSegments(pos, s.edges, s.outline, smallSetSize);
        removeClosePointsSkipping(pos, s.edges, s.outline, smallSetSize);
    }
    // Fewer than three points make no fan, and a fan order that never settles makes none either:
    // both are sets that are not one simple polygon.
    if (s.edges.size() < 3 || !orderFan(pos, s.edges, s.outline)) return false;
    const std::size_t fanStart = s.fans.size(), fanCount = s.edges.size() - 2;
    s.fans.resize(fanStart + 3 * fanCount);
    std::int32_t* fan = s.fans.data() + fanStart;
    for (std::size_t j = 0; j < fanCount; ++j) {
        fan[3 * j] = s.edges[0];
        fan[3 * j + 1] = s.edges[j + 1];
        fan[3 * j + 2] = s.edges[j + 2];
    }
    s.fanEnds.push_back(s.fans.size());
    for (const std::int32_t g : s.group) s.alive[g] = 0;
    return true;
}

// Replaces the part by the rebuilt one: each set's fan went in front of everything, its last triangle
// first; the untouched triangles follow in their order.
void writeRebuiltPart(const std::int32_t* tri, std::size_t count, std::vector<std::int32_t>& part, ReductionScratch& s) {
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
    // The untouched triangles lie in long runs between the few that went into sets: copied a run at a time.
    std::size_t t = 0;
    while (t < count) {
        while (t < count && !s.alive[t]) ++t;
        const std::size_t first = t;
        while (t < count && s.alive[t]) ++t;
        s.rebuilt.insert(s.rebuilt.end(), tri + 3 * first, tri + 3 * t);
    }
    part.swap(s.rebuilt);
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
    Facings facings{pos, tri, s};

    // Large parts find each triangle's candidates through the census; small ones compare every pair.
    const bool useGrid = count > smallSetSize;
    const int bits = censusBits(count);
    if (useGrid) {
        takeFacingCensus(pos, tri, count, s);
        listCrowded(count, s);
    }
    computeLikelyFacings(useGrid, count, facings, s);
    // Each live triangle in order seeds the set of the later live ones that face its way. Without
    // special triangles only crowded seeds can have a set: the rest are passed over unseen, so a part in
    // which few triangles face alike costs little more than its census.
    bool failed = false;
    GridCursor cursor;
    const bool crowdedOnly = useGrid && s.special.empty();
    const std::size_t seeds = crowdedOnly ? s.crowded.size() : count;
    for (std::size_t k = 0; k < seeds; ++k) {
        const std::size_t seed = crowdedOnly ? static_cast<std::size_t>(s.crowded[k]) : k;
        if (!s.alive[seed]) continue;
        // The seed first; the later triangles it gathers all follow it in order.
        s.group.assign(1, static_cast<std::int32_t>(seed));
        if (useGrid)
            collectByGrid(seed, count, bits, facings, cursor, s);
        else
            collectByScan(seed, count, facings, s);
        if (s.group.size() == 1) continue;
        if (!rebuildSet(pos, tri, s, smallSetSize)) {
            failed = true;
            break;
        }
    }
    if (!s.fanEnds.empty()) writeRebuiltPart(tri, count, part, s);
    return !failed;
}
