#include "slicing/cut_outline.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "slicing/cut_delta.h"

namespace {

// Cells far larger than sqrt(delta) = 3.2e-5, and a reach with room for rounding: a query always finds
// every point the exact test would accept, and mostly in one cell.
constexpr double pointCell = 1.0 / 128;
constexpr double pointReach = 1.0 / 16384;
constexpr std::size_t none = static_cast<std::size_t>(-1);
// Fans of up to this many points after the first two are ordered on the stack.
constexpr std::size_t smallFan = 16;

inline DVector3 at(const Vector3* pos, std::int32_t id) { return DVector3(pos[id]); }
inline bool close(const DVector3& a, const DVector3& b) { return (a - b).sqrMagnitude() < cutDelta; }

// close() for two stored points, the same id being close at once.
inline bool closeIds(const Vector3* pos, std::int32_t a, std::int32_t b) {
    return a == b || closePositions(pos[a], pos[b]);
}

}  // namespace

int removeInteriorEdges(const Vector3* pos, OutlineIds& edges, OutlineScratch& s, std::size_t smallSetSize) {
    const std::size_t n = edges.size() / 2;
    s.alive.assign(n, 1);
    const bool useGrid = n > smallSetSize;
    if (useGrid) {
        s.grid.reset(n, pointCell, pointReach);
        for (std::size_t e = 0; e < n; ++e) s.grid.insert(at(pos, edges[2 * e]), static_cast<std::int32_t>(e));
    }
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!s.alive[i]) continue;
        const std::int32_t a = edges[2 * i], b = edges[2 * i + 1];
        // Edge o is edge i reversed: its end meets i's start and its start meets i's end.
        auto reversed = [&](std::size_t o) { return closeIds(pos, edges[2 * o + 1], a) && closeIds(pos, edges[2 * o], b); };
        std::size_t found = none;
        if (useGrid) {
            s.grid.forNear(at(pos, b), [&](std::int32_t v) {
                const auto o = static_cast<std::size_t>(v);
                if (o > i && o < found && s.alive[o] && reversed(o)) found = o;
            });
        } else {
            for (std::size_t o = i + 1; o < n; ++o)
                if (s.alive[o] && reversed(o)) {
                    found = o;
                    break;
                }
        }
        if (found != none) {
            s.alive[found] = 0;
            s.alive[i] = 0;
            ++count;
        }
    }
    std::size_t w = 0;
    for (std::size_t e = 0; e < n; ++e)
        if (s.alive[e]) {
            edges[w++] = edges[2 * e];
            edges[w++] = edges[2 * e + 1];
        }
    edges.resize(w);
    return count;
}

namespace {

// Up to this many segments (and no more than the small-set size) the merge runs over flat arrays.
constexpr std::size_t smallMergeMost = 32;

// Two segments touch when an end of one lies within sqrt(delta) of an end of the other.
inline bool touching(const Vector3* pos, std::int32_t ia, std::int32_t ib, std::int32_t ka, std::int32_t kb) {
    return closeIds(pos, ia, ka) || closeIds(pos, ia, kb) || closeIds(pos, ib, ka) || closeIds(pos, ib, kb);
}

// Clearly apart in direction (the cosine squared below 1 - 1e-6, far outside the tolerance whatever the
// rounding): no need for the exact test and its normalisations.
inline bool clearlyApart(const DVector3& di, double di2, const DVector3& dk, double dk2) {
    const double dot = DVector3::Dot(di, dk);
    return dot * dot < (1 - 1e-6) * (di2 * dk2);
}

struct SegmentEnds {
    std::int32_t first, second;
};

// The segment that replaces touching parallel segments i and j: from i's end away from the touch to
// j's end away from it.
inline SegmentEnds mergedEnds(const Vector3* pos, std::int32_t ia, std::int32_t ib, std::int32_t ja, std::int32_t jb) {
    const DVector3 pi = at(pos, ia), pi1 = at(pos, ib), pj = at(pos, ja), pj1 = at(pos, jb);
    std::int32_t first;
    DVector3 near;
    if ((pi - pj).sqrMagnitude() < (pi1 - pj).sqrMagnitude()) {
        first = ib;
        near = pi;
    } else {
        first = ia;
        near = pi1;
    }
    return {first, (near - pj).sqrMagnitude() < (near - pj1).sqrMagnitude() ? jb : ja};
}

// Segment k's unit direction in a list that keeps each difference in `d`: worked out the first time it
// is asked for (bit 1 of the segment's state) and kept in `unit`.
inline const DVector3& unitOnDemand(const DVector3* d, DVector3* unit, char* state, std::size_t k) {
    if (!(state[k] & 2)) {
        unit[k] = d[k].normalized();
        state[k] |= 2;
    }
    return unit[k];
}

// Writes the segments still in the list back to `segments`, in list order.
inline void keepLive(const std::int32_t* a, const std::int32_t* b, const char* state, std::size_t size, OutlineIds& segments) {
    segments.clear();
    for (std::size_t k = 0; k < size; ++k)
        if (state[k] & 1) {
            segments.push_back(a[k]);
            segments.push_back(b[k]);
        }
}

// The few-segment merge's list over flat arrays, each segment's difference and its square kept beside
// its ends, so the partner scan reads them instead of recomputing them.
struct FewSegments {
    const Vector3* pos;
    std::int32_t* a;
    std::int32_t* b;
    DVector3* d;      // first end - second end
    DVector3* unit;   // normalized(d), on demand
    double* d2;
    char* state;      // bit 0: in the list; bit 1: unit computed
    std::size_t size = 0;

    void add(std::int32_t first, std::int32_t second) {
        a[size] = first;
        b[size] = second;
        d[size] = at(pos, first) - at(pos, second);
        d2[size] = d[size].sqrMagnitude();
        state[size] = 1;
        ++size;
    }
    const DVector3& direction(std::size_t k) { return unitOnDemand(d, unit, state, k); }
    // The first later segment in the list that touches i and is parallel to it; none if there is none.
    std::size_t firstPartner(std::size_t i) {
        for (std::size_t k = i + 1; k < size; ++k) {
            if (!(state[k] & 1)) continue;
            // The direction test first: it reads the kept differences, and few segments of a set are parallel.
            if (clearlyApart(d[i], d2[i], d[k], d2[k])) continue;
            if (!touching(pos, a[i], b[i], a[k], b[k])) continue;
            if (std::abs(DVector3::Dot(direction(i), direction(k))) > 1 - cutDelta) return k;
        }
        return none;
    }
};

// The merge for a handful of segments, pair by pair over plain arrays that only ever grow (each merge
// adds one segment for two, so 2n slots are enough).
void mergeFewSegments(const Vector3* pos, OutlineIds& segments, OutlineScratch& s) {
    const std::size_t n = segments.size() / 2;
    // Other steps share these lists and leave them at other lengths.
    auto room = [n](auto& list) {
        if (list.size() < 2 * n) list.resize(2 * n);
    };
    room(s.segA);
    room(s.segB);
    room(s.dir);
    room(s.diff);
    room(s.diff2);
    room(s.alive);
    FewSegments list{pos, s.segA.data(), s.segB.data(), s.diff.data(), s.dir.data(), s.diff2.data(), s.alive.data()};
    for (std::size_t k = 0; k < n; ++k) list.add(segments[2 * k], segments[2 * k + 1]);
    for (std::size_t i = 0; i < list.size; ++i) {
        if (!(list.state[i] & 1)) continue;
        const std::size_t j = list.firstPartner(i);
        if (j == none) continue;
        const SegmentEnds merged = mergedEnds(pos, list.a[i], list.b[i], list.a[j], list.b[j]);
        list.state[i] = 0;
        list.state[j] = 0;
        list.add(merged.first, merged.second);
    }
    keepLive(list.a, list.b, list.state, list.size, segments);
}

// Fills the merge's growing lists with the segments (bit 0 of alive: in the list; bit 1: dir computed).
// Each merge appends one segment for two, so the lists never outgrow 2n and never reallocate in it.
void loadSegments(const OutlineIds& segments, OutlineScratch& s) {
    const std::size_t n = segments.size() / 2;
    s.segA.clear();
    s.segB.clear();
    s.dir.clear();
    s.alive.clear();
    s.segA.reserve(2 * n);
    s.segB.reserve(2 * n);
    s.dir.reserve(2 * n);
    s.alive.reserve(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
        s.segA.push_back(segments[2 * k]);
        s.segB.push_back(segments[2 * k + 1]);
        s.dir.emplace_back(NAN, NAN, NAN);
        s.alive.push_back(1);
    }
}

// Segment i of the growing lists, and its test of a later segment k: touching, and parallel within
// the tolerance. i's ends and difference are read once for all the candidates.
struct MergeProbe {
    const Vector3* pos;
    OutlineScratch& s;
    std::size_t i;
    std::int32_t ia, ib;
    DVector3 pi, pi1, di;
    double di2;

    MergeProbe(const Vector3* p, OutlineScratch& scratch, std::size_t index)
        : pos(p), s(scratch), i(index), ia(s.segA[i]), ib(s.segB[i]), pi(at(pos, ia)), pi1(at(pos, ib)), di(pi - pi1),
          di2(di.sqrMagnitude()) {}

    const DVector3& direction(std::size_t k) {
        if (!(s.alive[k] & 2)) {
            s.dir[k] = (at(pos, s.segA[k]) - at(pos, s.segB[k])).normalized();
            s.alive[k] |= 2;
        }
        return s.dir[k];
    }
    // Inlined into the grid's visits, where it runs for every point near either end.
    [[gnu::always_inline]] bool partner(std::size_t k) {
        const std::int32_t ka = s.segA[k], kb = s.segB[k];
        if (!touching(pos, ia, ib, ka, kb)) return false;
        const DVector3 dk = at(pos, ka) - at(pos, kb);
        if (clearlyApart(di, di2, dk, dk.sqrMagnitude())) return false;
        return std::abs(DVector3::Dot(direction(i), direction(k))) > 1 - cutDelta;
    }
    // i's first partner in list order, by scanning the later segments.
    std::size_t firstInOrder() {
        for (std::size_t k = i + 1; k < s.segA.size(); ++k)
            if ((s.alive[k] & 1) && partner(k)) return k;
        return none;
    }
    // i's first partner in list order among the segments with an end near either of i's in the grid.
    std::size_t firstInGrid() {
        std::size_t j = none;
        auto visit = [&](std::int32_t v) {
            const auto k = static_cast<std::size_t>(v);
            if (k > i && k < j && (s.alive[k] & 1) && partner(k)) j = k;
        };
        s.grid.forNear(pi, visit);
        s.grid.forNear(pi1, visit);
        return j;
    }
};

// Takes i and j out of the list and appends their merged segment, to the grid as well when there is one.
void appendMerged(const Vector3* pos, OutlineScratch& s, std::size_t i, std::size_t j, bool useGrid) {
    const SegmentEnds merged = mergedEnds(pos, s.segA[i], s.segB[i], s.segA[j], s.segB[j]);
    s.alive[i] = 0;
    s.alive[j] = 0;
    const auto index = static_cast<std::int32_t>(s.segA.size());
    s.segA.push_back(merged.first);
    s.segB.push_back(merged.second);
    s.dir.emplace_back(NAN, NAN, NAN);
    s.alive.push_back(1);
    if (useGrid) {
        s.grid.insert(at(pos, merged.first), index);
        s.grid.insert(at(pos, merged.second), index);
    }
}

// The merge over growing lists, each segment's partner found by scan or, for a large list, through a
// grid of segment ends.
void mergeManySegments(const Vector3* pos, OutlineIds& segments, OutlineScratch& s, bool useGrid) {
    const std::size_t n = segments.size() / 2;
    loadSegments(segments, s);
    if (useGrid) {
        s.grid.reset(4 * n, pointCell, pointReach);
        for (std::size_t k = 0; k < n; ++k) {
            s.grid.insert(at(pos, s.segA[k]), static_cast<std::int32_t>(k));
            s.grid.insert(at(pos, s.segB[k]), static_cast<std::int32_t>(k));
        }
    }
    for (std::size_t i = 0; i < s.segA.size(); ++i) {
        if (!(s.alive[i] & 1)) continue;
        MergeProbe probe(pos, s, i);
        const std::size_t j = useGrid ? probe.firstInGrid() : probe.firstInOrder();
        if (j != none) appendMerged(pos, s, i, j, useGrid);
    }
    keepLive(s.segA.data(), s.segB.data(), s.alive.data(), s.segA.size(), segments);
}

}  // namespace

void mergeParallelSegments(const Vector3* pos, OutlineIds& segments, OutlineScratch& s, std::size_t smallSetSize) {
    const std::size_t n = segments.size() / 2;
    if (n <= smallSetSize && n <= smallMergeMost)
        mergeFewSegments(pos, segments, s);
    else
        mergeManySegments(pos, segments, s, n > smallSetSize);
}

void removeClosePoints(const Vector3* pos, OutlineIds& points, OutlineScratch& s, std::size_t smallSetSize) {
    // Removing every later point near a kept one, rescanning after each removal, keeps exactly the points
    // that no earlier kept point is near.
    const std::size_t n = points.size();
    const bool useGrid = n > smallSetSize;
    if (useGrid) s.grid.reset(n, pointCell, pointReach);
    s.kept.clear();
    for (std::size_t k = 0; k < n; ++k) {
        const DVector3 p = at(pos, points[k]);
        bool duplicate = false;
        if (useGrid) {
            s.grid.forNear(p, [&](std::int32_t id) { duplicate = duplicate || closeIds(pos, id, points[k]); });
        } else {
            for (const std::int32_t id : s.kept)
                if (closeIds(pos, id, points[k])) {
                    duplicate = true;
                    break;
                }
        }
        if (duplicate) continue;
        s.kept.push_back(points[k]);
        if (useGrid) s.grid.insert(p, points[k]);
    }
    points.assign(s.kept.begin(), s.kept.end());
}

void removeClosePointsSkipping(const Vector3* pos, OutlineIds& points, OutlineScratch& s, std::size_t smallSetSize) {
    const std::size_t n = points.size();
    s.alive.assign(n, 1);
    const bool useGrid = n > smallSetSize;
    if (useGrid) {
        s.grid.reset(n, pointCell, pointReach);
        for (std::size_t k = 0; k < n; ++k) s.grid.insert(at(pos, points[k]), static_cast<std::int32_t>(k));
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!s.alive[i]) continue;
        const DVector3 pi = at(pos, points[i]);
        if (!useGrid) {
            bool skip = false;
            for (std::size_t k = i + 1; k < n; ++k) {
                if (!s.alive[k]) continue;
                if (skip) {
                    skip = false;
                    continue;
                }
                if (closeIds(pos, points[i], points[k])) {
                    s.alive[k] = 0;
                    skip = true;
                }
            }
            continue;
        }
        s.candidates.clear();
        s.grid.forNear(pi, [&](std::int32_t v) {
            const auto k = static_cast<std::size_t>(v);
            if (k > i && s.alive[k] && closeIds(pos, points[i], points[k])) s.candidates.push_back(v);
        });
        std::sort(s.candidates.begin(), s.candidates.end());
        // The point after each removed one is passed over: only a candidate matters, and only if it is
        // that very point.
        std::size_t skipped = none;
        for (const std::int32_t v : s.candidates) {
            const auto k = static_cast<std::size_t>(v);
            if (k == skipped) continue;
            s.alive[k] = 0;
            skipped = k + 1;
            while (skipped < n && !s.alive[skipped]) ++skipped;
        }
    }
    std::size_t w = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (s.alive[k]) points[w++] = points[k];
    points.resize(w);
}

namespace {

// The points of a small set (at most 64: two per edge), each stored once with its widened position, and which of them are close
// to which: bit j of near[k] is closeIds(point k, point j).
struct SmallPoints {
    std::array<std::int32_t, 2 * smallOutlineMost> id;
    DVector3* at;   // in the scratch: an array of DVector3 would be zeroed on every call
    std::array<std::uint64_t, 2 * smallOutlineMost> near;
    std::size_t size = 0;

    std::uint8_t localOf(const Vector3* pos, std::int32_t global) {
        for (std::size_t k = 0; k < size; ++k)
            if (id[k] == global) return static_cast<std::uint8_t>(k);
        id[size] = global;
        at[size] = DVector3(pos[global]);
        near[size] = std::uint64_t{1} << size;
        for (std::size_t j = 0; j < size; ++j)
            if (closeIds(pos, id[j], global)) {
                near[j] |= std::uint64_t{1} << size;
                near[size] |= std::uint64_t{1} << j;
            }
        return static_cast<std::uint8_t>(size++);
    }
    bool close(std::uint8_t a, std::uint8_t b) const { return (near[a] >> b & 1) != 0; }
};

// The segments of a small set over local point numbers; each merge adds one segment for two, so twice
// the edge count is room enough.
struct SmallSegments {
    std::array<std::uint8_t, 2 * smallOutlineMost> a, b;
    DVector3* d;      // first end - second end, in the scratch
    DVector3* unit;   // normalized(d), on demand
    std::array<double, 2 * smallOutlineMost> d2;
    std::array<char, 2 * smallOutlineMost> state;   // bit 0: in the list; bit 1: unit computed
    std::size_t size = 0;

    void add(const SmallPoints& p, std::uint8_t first, std::uint8_t second) {
        a[size] = first;
        b[size] = second;
        d[size] = p.at[first] - p.at[second];
        d2[size] = d[size].sqrMagnitude();
        state[size] = 1;
        ++size;
    }
    const DVector3& direction(std::size_t k) { return unitOnDemand(d, unit, state.data(), k); }
};

// removeInteriorEdges over local numbers: the live edges go to `segments`, the pairs removed are counted.
int removeSmallInteriorEdges(const SmallPoints& p, const std::uint8_t* ends, std::size_t n, SmallSegments& segments) {
    std::array<char, smallOutlineMost> alive;
    alive.fill(1);
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!alive[i]) continue;
        const std::uint8_t a = ends[2 * i], b = ends[2 * i + 1];
        for (std::size_t o = i + 1; o < n; ++o)
            if (alive[o] && p.close(ends[2 * o + 1], a) && p.close(ends[2 * o], b)) {
                alive[o] = 0;
                alive[i] = 0;
                ++count;
                break;
            }
    }
    for (std::size_t e = 0; e < n; ++e)
        if (alive[e]) segments.add(p, ends[2 * e], ends[2 * e + 1]);
    return count;
}

// mergeFewSegments over local numbers.
void mergeSmallSegments(const SmallPoints& p, SmallSegments& list) {
    for (std::size_t i = 0; i < list.size; ++i) {
        if (!(list.state[i] & 1)) continue;
        std::size_t j = none;
        for (std::size_t k = i + 1; k < list.size && j == none; ++k) {
            if (!(list.state[k] & 1)) continue;
            if (clearlyApart(list.d[i], list.d2[i], list.d[k], list.d2[k])) continue;
            const std::uint8_t ia = list.a[i], ib = list.b[i], ka = list.a[k], kb = list.b[k];
            if (!(p.close(ia, ka) || p.close(ia, kb) || p.close(ib, ka) || p.close(ib, kb))) continue;
            if (std::abs(DVector3::Dot(list.direction(i), list.direction(k))) > 1 - cutDelta) j = k;
        }
        if (j == none) continue;
        // mergedEnds, on the stored positions.
        const DVector3 &pi = p.at[list.a[i]], &pi1 = p.at[list.b[i]], &pj = p.at[list.a[j]], &pj1 = p.at[list.b[j]];
        const bool nearStart = (pi - pj).sqrMagnitude() < (pi1 - pj).sqrMagnitude();
        const std::uint8_t first = nearStart ? list.b[i] : list.a[i];
        const DVector3& touch = nearStart ? pi : pi1;
        const std::uint8_t second = (touch - pj).sqrMagnitude() < (touch - pj1).sqrMagnitude() ? list.b[j] : list.a[j];
        list.state[i] = 0;
        list.state[j] = 0;
        list.add(p, first, second);
    }
}

// removeClosePointsSkipping over the live segments' ends, written back as global ids.
void keepSmallPointsSkipping(const SmallPoints& p, const SmallSegments& list, OutlineIds& out) {
    std::array<std::uint8_t, 2 * smallOutlineMost> points;   // two per live segment, at most n of them
    std::array<char, 2 * smallOutlineMost> alive;
    std::size_t n = 0;
    for (std::size_t k = 0; k < list.size; ++k)
        if (list.state[k] & 1) {
            points[n++] = list.a[k];
            points[n++] = list.b[k];
        }
    std::fill_n(alive.begin(), n, 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (!alive[i]) continue;
        bool skip = false;
        for (std::size_t k = i + 1; k < n; ++k) {
            if (!alive[k]) continue;
            if (skip) {
                skip = false;
                continue;
            }
            if (p.close(points[i], points[k])) {
                alive[k] = 0;
                skip = true;
            }
        }
    }
    out.clear();
    for (std::size_t k = 0; k < n; ++k)
        if (alive[k]) out.push_back(p.id[points[k]]);
}

// What a shortcut made of a set: its outline, the refusal the general steps would give too, or nothing
// (they must decide).
enum class Shortcut { outline, refused, unsure };

// Sets of up to this many edges (four triangles) may take the shortcut below: their points, segments and
// ends fit the bits of a mask.
constexpr std::size_t apartMost = 12;

// The bits of `bits` above bit `after` (0 to 63). The loops below take the lowest set bit of a mask only
// once they know it is not empty.
inline std::uint64_t bitsAbove(std::uint64_t bits, int after) { return bits & (~std::uint64_t{1} << after); }
inline std::uint64_t bit(int k) { return std::uint64_t{1} << k; }

// The three steps for a set of a few triangles whose points are pairwise apart: a cut face's part on one
// side (the small triangle of one split triangle and the quad of the other, their shared split point
// stored twice at one position), a face kept whole with corners of its own. Each corner goes to the
// first point of the set with its id or its very position; with no two of those points close, two ends
// are close exactly when they share a point, and each step's search for a partner becomes a lookup of
// the edges, segments or ends at a point, as masks, taken in list order. No step makes a point (a
// merged segment joins ends already there). Unsure when two points are close without being equal.
// The set comes as its corners, three per triangle: edge k runs from corner k to the next corner of
// its triangle. The outline goes to `out`, which is left as it was when the answer is not an outline.
// The edge count is a template argument so that the compiler can lay the loops out for each size.
template <std::size_t n>
Shortcut apartPointsOutline(const Vector3* pos, const std::int32_t* corner, int interiorExpected, OutlineIds& out,
                            OutlineScratch& s) {
    static_assert(n <= apartMost && n % 3 == 0);
    // Each corner to its point; the point's position kept beside it for the next corners.
    std::array<std::uint8_t, apartMost> from, to;   // edge k's points
    std::array<std::int32_t, apartMost> id;
    std::array<float, apartMost> px, py, pz;
    std::size_t points = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t g = corner[k];
        const Vector3 p = pos[g];
        std::size_t j = 0;
        while (j < points && id[j] != g && !(px[j] == p.x && py[j] == p.y && pz[j] == p.z)) ++j;
        if (j == points) {
            for (std::size_t q = 0; q < points; ++q)
                if (closePositions(Vector3(px[q], py[q], pz[q]), p)) return Shortcut::unsure;
            id[j] = g;
            px[j] = p.x;
            py[j] = p.y;
            pz[j] = p.z;
            ++points;
        }
        from[k] = static_cast<std::uint8_t>(j);
    }
    // The edges that start and end at each point.
    std::array<std::uint16_t, apartMost> starting{}, ending{};
    std::array<std::int32_t, apartMost> toId;   // edge k's end
    for (std::size_t t = 0; t < n; t += 3) {
        to[t] = from[t + 1];
        to[t + 1] = from[t + 2];
        to[t + 2] = from[t];
        toId[t] = corner[t + 1];
        toId[t + 1] = corner[t + 2];
        toId[t + 2] = corner[t];
    }
    for (std::size_t k = 0; k < n; ++k) {
        starting[from[k]] |= static_cast<std::uint16_t>(1u << k);
        ending[to[k]] |= static_cast<std::uint16_t>(1u << k);
    }

    // removeInteriorEdges: an edge and the first later live edge that runs back over its points.
    std::uint64_t alive = (std::uint64_t{1} << n) - 1;
    int count = 0;
    for (std::uint64_t rest = alive; rest != 0;) {
        const int i = std::countr_zero(rest);
        const std::uint64_t partners = bitsAbove(alive & starting[to[i]] & ending[from[i]], i);
        if (partners != 0) {
            alive &= ~(bit(std::countr_zero(partners)) | bit(i));
            ++count;
        }
        rest = bitsAbove(alive, i);
    }
    if (count != interiorExpected) return Shortcut::refused;

    // mergeParallelSegments over the live edges; each merge adds one segment for two. A segment keeps
    // its ends' ids (what the steps hand on) beside their point numbers (what closeness compares).
    if (s.diff.size() < 2 * apartMost) s.diff.resize(2 * apartMost);
    if (s.dir.size() < 2 * apartMost) s.dir.resize(2 * apartMost);
    DVector3* d = s.diff.data();
    DVector3* unit = s.dir.data();
    std::array<std::int32_t, 2 * apartMost> ga, gb;
    std::array<std::uint8_t, 2 * apartMost> a, b;
    std::array<double, 2 * apartMost> d2;
    std::array<char, 2 * apartMost> state;   // bit 1: unit computed
    std::array<std::uint32_t, apartMost> touchingAt{};   // the segments with an end at each point
    std::uint64_t listed = 0;   // the segments in the list
    int size = 0;
    auto add = [&](std::int32_t first, std::uint8_t firstPoint, std::int32_t second, std::uint8_t secondPoint) {
        ga[size] = first;
        gb[size] = second;
        a[size] = firstPoint;
        b[size] = secondPoint;
        d[size] = at(pos, first) - at(pos, second);
        d2[size] = d[size].sqrMagnitude();
        state[size] = 0;
        touchingAt[firstPoint] |= 1u << size;
        touchingAt[secondPoint] |= 1u << size;
        listed |= bit(static_cast<int>(size));
        ++size;
    };
    // Over every edge rather than the live ones' bits: the compiler would count those bits by a library
    // call (there is no popcount instruction on baseline x86-64).
    for (std::size_t k = 0; k < n; ++k)
        if (alive >> k & 1) add(corner[k], from[k], toId[k], to[k]);
    int i = 0;
    for (std::uint64_t rest = listed; rest != 0; rest = bitsAbove(listed, i)) {
        i = std::countr_zero(rest);
        int j = -1;
        for (std::uint64_t candidates = bitsAbove(listed & (touchingAt[a[i]] | touchingAt[b[i]]), i); candidates != 0;
             candidates &= candidates - 1) {
            const int k = std::countr_zero(candidates);
            if (clearlyApart(d[i], d2[i], d[k], d2[k])) continue;
            const DVector3 &ui = unitOnDemand(d, unit, state.data(), static_cast<std::size_t>(i)),
                           &uk = unitOnDemand(d, unit, state.data(), static_cast<std::size_t>(k));
            if (std::abs(DVector3::Dot(ui, uk)) > 1 - cutDelta) {
                j = k;
                break;
            }
        }
        if (j < 0) continue;
        // mergedEnds, keeping the point numbers beside the ids.
        const DVector3 pi = at(pos, ga[i]), pi1 = at(pos, gb[i]), pj = at(pos, ga[j]), pj1 = at(pos, gb[j]);
        const bool nearStart = (pi - pj).sqrMagnitude() < (pi1 - pj).sqrMagnitude();
        const DVector3& touch = nearStart ? pi : pi1;
        const bool farEnd = (touch - pj).sqrMagnitude() < (touch - pj1).sqrMagnitude();
        listed &= ~(bit(i) | bit(j));
        add(nearStart ? gb[i] : ga[i], nearStart ? b[i] : a[i], farEnd ? gb[j] : ga[j], farEnd ? b[j] : a[j]);
    }

    // removeClosePointsSkipping over the live segments' ends: each end's later equals, as a mask, are
    // the ones it can remove; after a removal the next live end is passed over.
    std::array<std::int32_t, 4 * apartMost> endId;
    std::array<std::uint8_t, 4 * apartMost> endPoint;
    std::array<std::uint64_t, apartMost> endsAt{};
    int m = 0;
    for (std::uint64_t rest = listed; rest != 0; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        endId[m] = ga[k];
        endPoint[m] = a[k];
        endsAt[a[k]] |= std::uint64_t{1} << m;
        ++m;
        endId[m] = gb[k];
        endPoint[m] = b[k];
        endsAt[b[k]] |= std::uint64_t{1} << m;
        ++m;
    }
    std::uint64_t live = m == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << m) - 1;
    for (std::uint64_t rest = live; rest != 0; rest = bitsAbove(live, i)) {
        i = std::countr_zero(rest);
        const std::uint64_t equal = endsAt[endPoint[i]];
        int after = i;
        for (;;) {
            const std::uint64_t hits = bitsAbove(live & equal, after);
            if (hits == 0) break;
            const int k = std::countr_zero(hits);
            live &= ~bit(k);
            const std::uint64_t next = bitsAbove(live, k);   // passed over
            if (next == 0) break;
            after = std::countr_zero(next);
        }
    }
    out.clear();
    for (std::uint64_t rest = live; rest != 0; rest &= rest - 1) out.push_back(endId[std::countr_zero(rest)]);
    return Shortcut::outline;
}

// The corners of a set of two to four triangles through the apart-points shortcut.
Shortcut apartPointsOutline(const Vector3* pos, const std::int32_t* corner, std::size_t corners, int interiorExpected,
                            OutlineIds& out, OutlineScratch& s) {
    switch (corners) {
        case 6: return apartPointsOutline<6>(pos, corner, interiorExpected, out, s);
        case 9: return apartPointsOutline<9>(pos, corner, interiorExpected, out, s);
        case 12: return apartPointsOutline<12>(pos, corner, interiorExpected, out, s);
        default: return Shortcut::unsure;
    }
}

// The three steps over the set's points for any small set.
bool pointwiseOutline(const Vector3* pos, OutlineIds& edges, int interiorExpected, OutlineScratch& s) {
    const std::size_t n = edges.size() / 2;
    for (std::vector<DVector3>* list : {&s.pointAt, &s.diff, &s.dir})
        if (list->size() < 2 * smallOutlineMost) list->resize(2 * smallOutlineMost);
    SmallPoints points;
    points.at = s.pointAt.data();
    std::array<std::uint8_t, 2 * smallOutlineMost> ends;
    for (std::size_t k = 0; k < 2 * n; ++k) ends[k] = points.localOf(pos, edges[k]);
    SmallSegments segments;
    segments.d = s.diff.data();
    segments.unit = s.dir.data();
    if (removeSmallInteriorEdges(points, ends.data(), n, segments) != interiorExpected) return false;
    mergeSmallSegments(points, segments);
    keepSmallPointsSkipping(points, segments, edges);
    return true;
}

}  // namespace

bool smallSetOutline(const Vector3* pos, OutlineIds& edges, int interiorExpected, OutlineScratch& s) {
    const std::size_t n = edges.size() / 2;
    if (n <= apartMost && n % 3 == 0) {
        // Edges that run corner to corner within each triangle are its corners.
        const std::int32_t* e = edges.data();
        std::array<std::int32_t, apartMost> corner;
        bool corners = true;
        for (std::size_t t = 0; t < n && corners; t += 3) {
            corners = e[2 * t + 1] == e[2 * t + 2] && e[2 * t + 3] == e[2 * t + 4] && e[2 * t + 5] == e[2 * t];
            for (std::size_t k = t; k < t + 3; ++k) corner[k] = e[2 * k];
        }
        if (corners) {
            const Shortcut shortcut = apartPointsOutline(pos, corner.data(), n, interiorExpected, edges, s);
            if (shortcut != Shortcut::unsure) return shortcut == Shortcut::outline;
        }
    }
    return pointwiseOutline(pos, edges, interiorExpected, s);
}

void listSetEdges(const std::int32_t* tri, const std::int32_t* set, std::size_t triangles, OutlineIds& edges) {
    edges.resize(6 * triangles);
    std::int32_t* edge = edges.data();
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::int32_t* c = tri + 3 * static_cast<std::ptrdiff_t>(set[t]);
        const std::int32_t e[6] = {c[0], c[1], c[1], c[2], c[2], c[0]};
        edge = std::copy_n(e, 6, edge);
    }
}

bool smallSetOutline(const Vector3* pos, const std::int32_t* tri, const std::int32_t* set, std::size_t triangles,
                     int interiorExpected, OutlineIds& edges, OutlineScratch& s) {
    std::array<std::int32_t, apartMost> corner;
    Shortcut shortcut = Shortcut::unsure;
    if (triangles >= 2 && triangles <= apartMost / 3) {
        for (std::size_t t = 0; t < triangles; ++t)
            std::copy_n(tri + 3 * static_cast<std::ptrdiff_t>(set[t]), 3, corner.begin() + 3 * t);
        shortcut = apartPointsOutline(pos, corner.data(), 3 * triangles, interiorExpected, edges, s);
        if (shortcut == Shortcut::outline) return true;
    }
    listSetEdges(tri, set, triangles, edges);
    if (shortcut == Shortcut::refused) return false;
    return pointwiseOutline(pos, edges, interiorExpected, s);
}

bool orderFan(const Vector3* pos, OutlineIds& points, OutlineScratch& s) {
    const std::size_t m = points.size();
    if (m < 3) return true;
    const std::uint64_t limit = static_cast<std::uint64_t>(m) * m;
    // Without ties every move removes at least one inversion of the angles, so at most this many follow.
    const std::uint64_t mostPlainMoves = static_cast<std::uint64_t>(m - 2) * (m - 3) / 2;
    std::uint64_t moves = 0;
    bool haveSnapshot = false;
    std::uint64_t power = 1, sinceSnapshot = 0;
    bool firstPass = true;
    for (;;) {
        const DVector3 p0 = at(pos, points[0]);
        const DVector3 d0 = (p0 - at(pos, points[1])).normalized();
        if (firstPass && m - 2 <= smallFan) {
            // A few points (a set's outline, a box's cap) sorted in place by insertion: with every key
            // apart from the next, any sort gives this one order.
            firstPass = false;
            std::array<double, smallFan> key;
            std::array<std::int32_t, smallFan> id;
            bool plain = true;
            std::size_t count = 0;
            for (std::size_t k = 2; k < m && plain; ++k) {
                const double c = DVector3::Dot(d0, (p0 - at(pos, points[k])).normalized());
                plain = c >= -1 && c <= 1;
                std::size_t j = count++;
                for (; j > 0 && -c < key[j - 1]; --j) {
                    key[j] = key[j - 1];
                    id[j] = id[j - 1];
                }
                key[j] = -c;
                id[j] = points[k];
            }
            for (std::size_t k = 1; k < count && plain; ++k) plain = key[k] - key[k - 1] > 1e-14;
            if (plain) {
                std::copy_n(id.begin(), count, points.begin() + 2);
                return true;
            }
        }
        s.angle.resize(m);
        if (firstPass) {
            // The arc cosine falls as the cosine rises, by at least as much: cosines in [-1, 1] that lie
            // more than 1e-14 apart (dozens of units in the last place of any angle) give distinct
            // angles in the opposite order, so the angles themselves are not needed.
            firstPass = false;
            s.byAngle.clear();
            bool plain = true;
            for (std::size_t k = 2; k < m && plain; ++k) {
                const double c = DVector3::Dot(d0, (p0 - at(pos, points[k])).normalized());
                plain = c >= -1 && c <= 1;
                s.byAngle.emplace_back(-c, points[k]);
            }
            if (plain) {
                std::sort(s.byAngle.begin(), s.byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (std::size_t k = 1; k < s.byAngle.size() && plain; ++k) plain = s.byAngle[k].first - s.byAngle[k - 1].first > 1e-14;
            }
            if (plain) {
                for (std::size_t k = 2; k < m; ++k) points[k] = s.byAngle[k - 2].second;
                return true;
            }
        }
        // The angles hold until a tie move brings a new point 0.
        for (std::size_t k = 2; k < m; ++k) s.angle[k] = std::acos(DVector3::Dot(d0, (p0 - at(pos, points[k])).normalized()));

        // No NaN and no tie: the moves only sort, and a sort gives the same order at once.
        if (moves + mostPlainMoves <= limit) {
            s.byAngle.clear();
            bool plain = true;
            for (std::size_t k = 2; k < m && plain; ++k) {
                plain = !std::isnan(s.angle[k]);
                s.byAngle.emplace_back(s.angle[k], points[k]);
            }
            if (plain) {
                std::sort(s.byAngle.begin(), s.byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (std::size_t k = 1; k < s.byAngle.size() && plain; ++k) plain = s.byAngle[k - 1].first != s.byAngle[k].first;
            }
            if (plain) {
                for (std::size_t k = 2; k < m; ++k) points[k] = s.byAngle[k - 2].second;
                return true;
            }
        }

        // The moves one by one. After a plain move the positions before o cannot call for a move (the
        // points after them are the same set), so the scan resumes at o instead of 2: same moves.
        bool tieMoved = false;
        std::size_t o = 2;
        while (o + 1 < m && !tieMoved) {
            bool moved = false;
            for (std::size_t j = o + 1; j < m; ++j) {
                if (!(s.angle[o] >= s.angle[j])) continue;
                if (++moves > limit) return false;
                if (s.angle[o] != s.angle[j]) {
                    const auto oAt = static_cast<std::ptrdiff_t>(o), jAt = static_cast<std::ptrdiff_t>(j);
                    std::rotate(points.begin() + oAt, points.begin() + jAt, points.begin() + jAt + 1);
                    std::rotate(s.angle.begin() + oAt, s.angle.begin() + jAt, s.angle.begin() + jAt + 1);
                    moved = true;
                } else {
                    const std::size_t from = (p0 - at(pos, points[o])).sqrMagnitude() <= (p0 - at(pos, points[j])).sqrMagnitude() ? o : j;
                    const auto fromAt = static_cast<std::ptrdiff_t>(from);
                    std::rotate(points.begin(), points.begin() + fromAt, points.begin() + fromAt + 1);
                    tieMoved = true;
                }
                break;
            }
            if (!moved && !tieMoved) ++o;
        }
        if (!tieMoved) return true;

        // Only tie moves can cycle, and the state after one decides all that follows: a repeated state
        // never ends (Brent's cycle check, one snapshot).
        if (haveSnapshot && s.snapshot == points) return false;
        if (!haveSnapshot || ++sinceSnapshot == power) {
            s.snapshot.assign(points.begin(), points.end());
            haveSnapshot = true;
            power *= 2;
            sinceSnapshot = 0;
        }
    }
}
