// plane_cut_scratch.h: the working lists of the plane cut, kept by the caller and reused from cut to
// cut, so that a warm cut allocates only the meshes it returns.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "slicing/cut_outline.h"
#include "slicing/cut_reduction.h"

// The lists of one call. A part is a list of vertex ids, three per triangle: ids below the mesh's
// vertex count are its own vertices, the rest are points the cut made.
struct CutWork {
    std::vector<Vector3> positions;      // the mesh's local positions, then the cut's own points
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<double> distance;        // per mesh vertex, signed, snapped to 0 within sqrt(delta)
    std::vector<std::int32_t> posPart, negPart;
    std::vector<std::int32_t> cutPoints;  // segment ends, two per crossed triangle
    ReductionScratch reduction;
};

struct PlaneCutScratch {
    std::array<CutWork, 2> depth;     // the outer cut and its retry each keep their own lists
    std::size_t smallSetSize = 24;    // sets up to this size are searched pair by pair, larger ones by grid
};
