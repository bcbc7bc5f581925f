// cut_outline.h: the outline steps shared by the cap and the reduction, over point ids.
// An outline is a list of ids into a position array (float positions, widened on use), so that whatever
// travels with a point (its normal and texture coordinate) moves with it. Each step gives exactly the
// list its literal description gives; pair searches run through a hash grid once a list is large.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "slicing/cut_delta.h"
#include "slicing/cut_grid.h"
#include "slicing/dvector3.h"

using OutlineIds = std::vector<std::int32_t>;

// Two stored points within sqrt(delta) of each other, widened, with a cheap rejection first: such points
// differ by less than 3.2e-5 in every coordinate, and a float difference is off by far less than the gap
// to 1e-4.
inline bool closePositions(const Vector3& p, const Vector3& q) {
    if (std::abs(p.x - q.x) > 1e-4f || std::abs(p.y - q.y) > 1e-4f || std::abs(p.z - q.z) > 1e-4f) return false;
    return (DVector3(p) - DVector3(q)).sqrMagnitude() < cutDelta;
}

// Reused working lists of the outline steps.
struct OutlineScratch {
    std::vector<std::int32_t> segA, segB;   // segment ends
    std::vector<DVector3> dir;              // normalized(first end - second end)
    std::vector<DVector3> diff;             // first end - second end
    std::vector<DVector3> pointAt;          // a small set's points, widened
    std::vector<double> diff2;
    std::vector<char> alive;
    std::vector<std::int32_t> candidates, kept;
    std::vector<double> angle;
    std::vector<std::pair<double, std::int32_t>> byAngle;
    std::vector<std::int32_t> snapshot;
    CutGrid grid;
};

// Removes every pair of edges (a, b) and, later in the list, (b, a) with ends within sqrt(delta);
// the first such partner of each edge in list order. Returns the number of pairs removed.
int removeInteriorEdges(const Vector3* pos, OutlineIds& edges, OutlineScratch& s, std::size_t smallSetSize);

// Replaces touching parallel segments by one, always with the first partner in list order; the merged
// segment goes to the end of the list.
void mergeParallelSegments(const Vector3* pos, OutlineIds& segments, OutlineScratch& s, std::size_t smallSetSize);

// Keeps the first of each group of points closer than sqrt(delta) to a kept point (the cap's rule).
void removeClosePoints(const Vector3* pos, OutlineIds& points, OutlineScratch& s, std::size_t smallSetSize);

// The reduction's one-pass rule: after each removal the point that moved into its place is not compared
// with the same point again, so runs of close points can keep a duplicate.
void removeClosePointsSkipping(const Vector3* pos, OutlineIds& points, OutlineScratch& s, std::size_t smallSetSize);

// The three steps of a set's outline at once, for a set of at most smallOutlineMost edges: the
// interior-edge removal, then (when it removed exactly `interiorExpected` pairs) the merge and the
// reduction's duplicate rule. Gives the lists the three steps give one after the other, but tests each
// pair of points for closeness only once. False when the removal found another number of pairs (`edges`
// is then left as it was).
inline constexpr std::size_t smallOutlineMost = 32;
bool smallSetOutline(const Vector3* pos, OutlineIds& edges, int interiorExpected, OutlineScratch& s);

// The directed edges of the triangles set[0], set[1], ... of `tri` (three corners each), in place of what
// `edges` held: corner 0->1, 1->2, 2->0 of each triangle in order.
void listSetEdges(const std::int32_t* tri, const std::int32_t* set, std::size_t triangles, OutlineIds& edges);

// The same for the set of `triangles` triangles set[0], set[1], ... of `tri` (three corners each), whose
// edges run corner 0->1, 1->2, 2->0 of each in order: the outline goes to `edges`, which holds those edges
// when the answer is false. Sets of two to four triangles whose points are pairwise apart never build
// the edge list.
bool smallSetOutline(const Vector3* pos, const std::int32_t* tri, const std::int32_t* set, std::size_t triangles,
                     int interiorExpected, OutlineIds& edges, OutlineScratch& s);

// Puts points 2.. in order of their angle at point 0 from point 1, by the cut's move rules (ties move a
// point to the front). False when the moves would never end (an order repeats, or more than m^2 moves).
bool orderFan(const Vector3* pos, OutlineIds& points, OutlineScratch& s);
