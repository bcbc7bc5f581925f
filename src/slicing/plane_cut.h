// plane_cut.h: the plane cut of a triangle mesh. Splits the mesh along a world plane into the part on
// the plane's positive side and the rest, rebuilds each part's same-facing triangles as fans (retrying
// once with a shifted plane when a set is not one simple polygon), and caps both parts over the cut.
// Scene-free: MeshCut, the meshcut tool and the benchmark all call cutMeshByPlane.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "slicing/cut_delta.h"
#include "slicing/dvector3.h"
#include "slicing/plane_cut_scratch.h"

// A mesh as flat arrays: one position, normal and texture coordinate per vertex, three indices per
// triangle. A triangle (a, b, c) shows its front toward Cross(b - a, c - a).
struct MeshArrays {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
};

// Where the mesh stands: world = position + rotation * (scale * local), in single precision.
struct CutPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
};

enum class CutStatus {
    Cut,        // a pair of pieces was made, by this call or by its retry
    Stopped,    // the reduction stopped the cut and no retry made pieces (only with flags left raised)
    BadPlane,   // normal zero (|n|^2 < delta) or not finite, or distance not finite
    BadMesh,    // short normal or uv array, index count not a multiple of 3, index out of range, position not finite
    BadPose,    // a scale component 0, or a pose value not finite
};

struct PlaneCutResult {
    CutStatus status = CutStatus::Stopped;
    MeshArrays positive;     // signed distance > 0; capped toward -n
    MeshArrays negative;     // the rest; capped toward +n
    std::size_t posTriangles = 0, negTriangles = 0;
    Plane plane;             // the plane whose cut made the pieces: the retry's shifted one if it did
    bool retried = false;    // the pieces come from the retry
    bool produced() const { return status == CutStatus::Cut; }
};

// What the caller keeps from cut to cut: the flags the retry protocol shares between the outer cut
// and its retry, and the reused working lists. Start with the flags lowered; returnBool3 is never
// cleared by the cut, so a state that saw a retry give up must be lowered by hand before it is reused.
struct PlaneCutState {
    bool returnBool = false;    // stop: the reduction has ended this cut (a retry made the pieces, or gave up inside one)
    bool returnBool2 = false;   // a retry is under way (or made the pieces)
    bool returnBool3 = false;   // a retry gave up
    PlaneCutScratch scratch;
};

// Cuts `mesh`, standing at `pose`, by the world plane n.p + d = 0 (n = plane.normal, d = plane.distance).
// Bad input changes nothing: no pieces, the flags untouched, and the status says what was wrong.
// A vertex within sqrt(delta) of the plane counts as on it (not positive), and a plane with no vertex
// below it gives the whole mesh to the positive piece, uncapped, like a plane that misses. An outline
// whose fan order never settles gets no cap; as a reduction set it fails (retry, or give up).
PlaneCutResult cutMeshByPlane(const MeshArrays& mesh, const CutPose& pose, const Plane& plane, PlaneCutState& state);

// The world plane in the mesh's own coordinates, in double precision: n_l = scale * (rotation^-1 n) (not
// unit length) and d_l = n.position + d, so n_l.p + d_l is the world signed distance of the local point
// p, without the float round trip through world space. The cut finds its sides, split points and
// outline with it; at the identity pose it is the world plane itself, bit for bit.
struct LocalPlane {
    DVector3 normal;
    double distance = 0;
};
LocalPlane localPlaneOf(const CutPose& pose, const Plane& plane);

// The input checks of cutMeshByPlane on their own (CutStatus::Cut when the input is good).
CutStatus checkCutInput(const MeshArrays& mesh, const CutPose& pose, const Plane& plane);
