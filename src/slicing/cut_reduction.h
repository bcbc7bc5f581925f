// cut_reduction.h: the mesh reduction of one part of a cut: every set of triangles that face the same
// way is rebuilt as one fan over the outline of its union.
// A part is a list of vertex ids, three per triangle, into a position array; the fans reuse the ids of
// the outline points, so each keeps its normal and texture coordinate.
#pragma once
#include <cstdint>
#include <vector>

#include "slicing/cut_grid.h"
#include "slicing/cut_outline.h"
#include "slicing/dvector3.h"

// The facing cell of a triangle and which neighbouring cells its reach touches (bit 0: x - 1, bit 1:
// x + 1, then y and z likewise).
struct FacingCell {
    std::int32_t x = 0, y = 0, z = 0;
    std::uint32_t span = 0;
};

// Reused working lists of one reduction.
struct ReductionScratch {
    std::vector<DVector3> facing;        // exact facing per triangle, computed on demand
    std::vector<char> facingKnown;
    std::vector<DVector3> roughFacing;   // the census's block of rough facings
    std::vector<FacingCell> roughCell;   // the census cell of each rough facing
    std::vector<std::uint32_t> roughBucket;
    std::vector<std::uint8_t> census;    // triangles per bucket of cells, up to 2
    std::vector<char> alive;
    std::vector<std::int32_t> special;   // triangles too thin for the grid: compared with all
    std::vector<std::int32_t> crowded;   // the triangles that may have a partner, in order
    std::vector<std::uint64_t> crowdedEntries;   // each under its own cell's bucket (bucket << 32 | number), sorted
    std::vector<std::size_t> entryAt;   // per crowded triangle: where its entry lies
    std::vector<std::int32_t> group;
    OutlineIds edges;
    std::vector<std::int32_t> fans;      // fan triangles of the rebuilt sets, in build order
    std::vector<std::size_t> fanEnds;
    std::vector<std::int32_t> rebuilt;
    OutlineScratch outline;
};

// Rebuilds `part` in place. False when a set is not one simple polygon (or its outline cannot be put in
// fan order, or keeps fewer than three points): the part then holds the sets rebuilt before it, in front,
// and every other triangle untouched and in order.
bool reducePart(const Vector3* pos, std::vector<std::int32_t>& part, ReductionScratch& s, std::size_t smallSetSize);
