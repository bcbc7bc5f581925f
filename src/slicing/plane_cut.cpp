#include "slicing/plane_cut.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "slicing/dvector3.h"

namespace {

// Ids are 32-bit and the cut adds at most a few points per triangle.
constexpr std::size_t largestMesh = std::size_t{1} << 28;

inline bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline DVector3 at(const Vector3* pos, std::int32_t id) { return DVector3(pos[id]); }

// table[id] for each id in turn, as a forward iterator.
template <class T>
struct Gather {
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const T* table;
    const std::int32_t* id;
    const T& operator*() const { return table[*id]; }
    Gather& operator++() {
        ++id;
        return *this;
    }
    Gather operator++(int) {
        Gather before = *this;
        ++id;
        return before;
    }
    friend bool operator==(const Gather& a, const Gather& b) { return a.id == b.id; }
};

// 0, 1, 2, ... as a forward iterator.
struct Count {
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::uint32_t*;
    using reference = std::uint32_t;
    std::uint32_t value;
    std::uint32_t operator*() const { return value; }
    Count& operator++() {
        ++value;
        return *this;
    }
    Count operator++(int) {
        Count before = *this;
        ++value;
        return before;
    }
    friend bool operator==(const Count& a, const Count& b) { return a.value == b.value; }
};

// The two whole-array checks of the input, as reductions without early exits over eight lanes side by
// side, which the compiler keeps in vector registers even at its cheapest vectorisation.
constexpr std::size_t lanes = 8;

// Whether some index is `limit` or more.
bool anyIndexFrom(const std::uint32_t* index, std::size_t count, std::uint32_t limit) {
    std::uint32_t lane[lanes] = {};
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (std::size_t k = 0; k < lanes; ++k) lane[k] |= static_cast<std::uint32_t>(index[i + k] >= limit);
    for (; i < count; ++i) lane[0] |= static_cast<std::uint32_t>(index[i] >= limit);
    std::uint32_t any = 0;
    for (const std::uint32_t l : lane) any |= l;
    return any != 0;
}

// The bits of a float (std::bit_cast, which not every standard library here has yet).
inline std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A float is infinite or NaN when its exponent bits are all set: adding one to the exponent then
// carries into the sign bit.
bool allFinite(const float* value, std::size_t count) {
    constexpr std::uint32_t exponent = 0x7f800000, exponentOne = 0x00800000, sign = 0x80000000;
    std::uint32_t lane[lanes] = {};
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (std::size_t k = 0; k < lanes; ++k) lane[k] |= (bitsOf(value[i + k]) & exponent) + exponentOne;
    for (; i < count; ++i) lane[0] |= (bitsOf(value[i]) & exponent) + exponentOne;
    std::uint32_t any = 0;
    for (const std::uint32_t l : lane) any |= l;
    return (any & sign) == 0;
}

CutStatus checkPlane(const Plane& plane) {
    if (!finite(plane.normal) || !std::isfinite(plane.distance)) return CutStatus::BadPlane;
    if (DVector3(plane.normal).sqrMagnitude() < cutDelta) return CutStatus::BadPlane;
    return CutStatus::Cut;
}

// One call of the cut and, through its reduction, its retry: they share the mesh, the pose, the flags
// and the result, and each depth works in its own lists.
class CutRun {
public:
    CutRun(const MeshArrays& mesh, const CutPose& pose, PlaneCutState& state, PlaneCutResult& out)
        : mesh_(mesh), pose_(pose), state_(state), out_(out) {}

    void run(const Plane& plane, int depth);

private:
    void split(const Plane& plane, CutWork& w);
    std::int32_t addPoint(CutWork& w, std::int32_t lone, std::int32_t other, const DVector3& n);
    static void emit(std::vector<std::int32_t>& part, std::int32_t a, std::int32_t b, std::int32_t c);
    void reduce(const Plane& plane, int depth, CutWork& w, std::vector<std::int32_t>& part);
    void cap(const Plane& plane, CutWork& w);
    void gather(const CutWork& w, const std::vector<std::int32_t>& part, MeshArrays& piece) const;

    const MeshArrays& mesh_;
    const CutPose& pose_;
    PlaneCutState& state_;
    PlaneCutResult& out_;
};

void CutRun::run(const Plane& plane, int depth) {
    const CutStatus check = checkPlane(plane);
    if (check != CutStatus::Cut) {
        // Only a retry's shifted plane can get here (the outer plane was checked): a retry that cannot
        // run gives up, so the outer cut goes on.
        state_.returnBool = true;
        state_.returnBool3 = true;
        return;
    }
    state_.returnBool = false;
    CutWork& w = state_.scratch.depth[depth];
    split(plane, w);

    reduce(plane, depth, w, w.posPart);
    if (state_.returnBool) return;
    reduce(plane, depth, w, w.negPart);
    if (state_.returnBool) return;

    if (!w.cutPoints.empty()) cap(plane, w);

    gather(w, w.posPart, out_.positive);
    gather(w, w.negPart, out_.negative);
    out_.posTriangles = w.posPart.size() / 3;
    out_.negTriangles = w.negPart.size() / 3;
    out_.plane = plane;
    out_.retried = depth > 0;
    out_.status = CutStatus::Cut;
}

void CutRun::split(const Plane& plane, CutWork& w) {
    const std::size_t vertexCount = mesh_.vertices.size();
    // The sides and the split points are found in the mesh's own coordinates, against the plane brought
    // there in double precision: a float round trip through a pose far from the origin would add noise of
    // the order of the tolerance itself, and split the same edge differently for its two triangles.
    const LocalPlane local = localPlaneOf(pose_, plane);
    const DVector3 n = local.normal;
    const double d = local.distance;
    w.positions.assign(mesh_.vertices.begin(), mesh_.vertices.end());
    w.normals.assign(mesh_.normals.begin(), mesh_.normals.begin() + static_cast<std::ptrdiff_t>(vertexCount));
    w.uvs.assign(mesh_.uvs.begin(), mesh_.uvs.begin() + static_cast<std::ptrdiff_t>(vertexCount));
    w.distance.resize(vertexCount);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        // The world signed distance: the local plane keeps world units.
        double s = DVector3::Dot(n, DVector3(mesh_.vertices[v])) + d;
        // Within sqrt(delta) of the plane a vertex is on it: rounding must not split off slivers.
        if (s * s < cutDelta) s = 0;
        w.distance[v] = s;
    }
    w.posPart.clear();
    w.negPart.clear();
    w.cutPoints.clear();

    const std::vector<std::uint32_t>& index = mesh_.indices;
    // A plane that touches the mesh without any vertex below it cuts nothing: the whole mesh is the
    // positive part, as for a plane that misses, instead of a flat two-sided cap and slivers.
    bool anyBelow = false;
    for (const std::uint32_t i : index)
        if (w.distance[i] < 0) {
            anyBelow = true;
            break;
        }
    if (!anyBelow) {
        w.posPart.assign(index.begin(), index.end());
        return;
    }

    for (std::size_t i = 0; i < index.size(); i += 3) {
        const std::int32_t c[3] = {static_cast<std::int32_t>(index[i]), static_cast<std::int32_t>(index[i + 1]),
                                   static_cast<std::int32_t>(index[i + 2])};
        const bool positive[3] = {w.distance[c[0]] > 0, w.distance[c[1]] > 0, w.distance[c[2]] > 0};
        const int count = int(positive[0]) + int(positive[1]) + int(positive[2]);
        if (count == 3 || count == 0) {
            std::vector<std::int32_t>& part = count == 3 ? w.posPart : w.negPart;
            part.push_back(c[0]);
            part.push_back(c[1]);
            part.push_back(c[2]);
            continue;
        }
        // The lone vertex is the one alone on its side; the others follow it in the triangle's order.
        int lone = 0;
        while (positive[lone] != (count == 1)) ++lone;
        const std::int32_t a = c[lone], b = c[(lone + 1) % 3], cc = c[(lone + 2) % 3];
        const std::int32_t pd = addPoint(w, a, b, n);
        const std::int32_t pe = addPoint(w, a, cc, n);
        const Vector3 &atD = w.positions[pd], &atE = w.positions[pe];
        const bool dNearE = closePositions(atD, atE);
        if (!dNearE) {
            w.cutPoints.push_back(pd);
            w.cutPoints.push_back(pe);
        }
        std::vector<std::int32_t>& loneSide = count == 1 ? w.posPart : w.negPart;
        std::vector<std::int32_t>& otherSide = count == 1 ? w.negPart : w.posPart;
        // A split triangle with two corners at one point has no area and would break the edge pairing.
        // Each pair of corners is tested once for the three triangles.
        const Vector3 &pa = w.positions[a], &pb = w.positions[b], &pc = w.positions[cc];
        if (!(dNearE || closePositions(atE, pa) || closePositions(atD, pa))) emit(loneSide, pd, pe, a);
        const bool eNearB = closePositions(atE, pb);
        if (!(eNearB || closePositions(pb, pc) || closePositions(atE, pc))) emit(otherSide, pe, b, cc);
        if (!(dNearE || closePositions(atD, pb) || eNearB)) emit(otherSide, pe, pd, b);
    }
}

std::int32_t CutRun::addPoint(CutWork& w, std::int32_t lone, std::int32_t other, const DVector3& n) {
    const double sa = w.distance[lone], sx = w.distance[other];
    Vector3 local;
    Vector2 uv;
    if (sa == 0) {
        // An intersection at a vertex on the plane is that vertex, its texture coordinate included.
        local = mesh_.vertices[lone];
        uv = mesh_.uvs[lone];
    } else if (sx == 0) {
        local = mesh_.vertices[other];
        uv = mesh_.uvs[other];
    } else {
        const DVector3 a(mesh_.vertices[lone]), x(mesh_.vertices[other]);
        const double t = sa / DVector3::Dot(n, a - x);
        const DVector3 p = a + (x - a) * t;
        const float f = std::clamp(static_cast<float>(std::sqrt((p - a).sqrMagnitude() / (a - x).sqrMagnitude())), 0.0f, 1.0f);
        const Vector2 ua = mesh_.uvs[lone], ux = mesh_.uvs[other];
        uv = ua + (ux - ua) * f;
        local = p.ToVector3();
    }
    const auto id = static_cast<std::int32_t>(w.positions.size());
    w.positions.push_back(local);
    w.normals.push_back(mesh_.normals[lone]);
    w.uvs.push_back(uv);
    return id;
}

void CutRun::emit(std::vector<std::int32_t>& part, std::int32_t a, std::int32_t b, std::int32_t c) {
    part.push_back(a);
    part.push_back(b);
    part.push_back(c);
}

void CutRun::reduce(const Plane& plane, int depth, CutWork& w, std::vector<std::int32_t>& part) {
    if (reducePart(w.positions.data(), part, w.reduction, state_.scratch.smallSetSize)) return;
    // A set that is not one simple polygon: retry the whole cut once with the plane shifted, unless this
    // is the retry, which gives up.
    if (state_.returnBool2 || depth > 0) {
        state_.returnBool = true;
        state_.returnBool3 = true;
        return;
    }
    state_.returnBool2 = true;
    const Vector3 p = (-plane.normal) * plane.distance + Vector3(0.02f, 0.02f, 0.02f);
    const Plane shifted{plane.normal, -glm::dot(plane.normal, p)};
    run(shifted, depth + 1);
    if (state_.returnBool3) {
        state_.returnBool = false;
        state_.returnBool2 = false;
    } else {
        state_.returnBool = true;
    }
}

void CutRun::cap(const Plane& plane, CutWork& w) {
    OutlineIds& outline = w.cutPoints;
    OutlineScratch& scratch = w.reduction.outline;
    const std::size_t small = state_.scratch.smallSetSize;
    mergeParallelSegments(w.positions.data(), outline, scratch, small);
    removeClosePoints(w.positions.data(), outline, scratch, small);
    // An outline whose fan order never settles gets no cap rather than hanging the frame.
    if (outline.size() < 3 || !orderFan(w.positions.data(), outline, scratch)) return;

    const std::size_t m = outline.size();
    const auto base = static_cast<std::int32_t>(w.positions.size());
    // Each outline point becomes two cap vertices, one per part: the plane's world normal (negated for the
    // positive part) and texture coordinate (0, 0).
    const Vector3 n = plane.normal;
    for (std::size_t k = 0; k < m; ++k) {
        const Vector3 p = w.positions[outline[k]];
        w.positions.push_back(p);
        w.positions.push_back(p);
        w.normals.push_back(-n);
        w.normals.push_back(n);
        w.uvs.emplace_back(0.0f, 0.0f);
        w.uvs.emplace_back(0.0f, 0.0f);
    }
    const DVector3 p0 = at(w.positions.data(), outline[0]);
    for (std::size_t j = 1; j + 1 < m; ++j) {
        const DVector3 pj = at(w.positions.data(), outline[j]), pj1 = at(w.positions.data(), outline[j + 1]);
        // The winding test turns the fan triangle's facing into world space by the rotation alone.
        const Vector3 c = DVector3::Cross((pj - p0).normalized(), (pj1 - pj).normalized()).ToVector3();
        const float cn = glm::dot(pose_.rotation * c, n);
        const std::int32_t pos0 = base, posJ = base + 2 * static_cast<std::int32_t>(j), posJ1 = posJ + 2;
        if (cutDelta > static_cast<double>(cn)) {
            w.posPart.insert(w.posPart.end(), {pos0, posJ, posJ1});
            w.negPart.insert(w.negPart.end(), {posJ + 1, pos0 + 1, posJ1 + 1});
        } else {
            w.posPart.insert(w.posPart.end(), {posJ, pos0, posJ1});
            w.negPart.insert(w.negPart.end(), {pos0 + 1, posJ + 1, posJ1 + 1});
        }
    }
}

void CutRun::gather(const CutWork& w, const std::vector<std::int32_t>& part, MeshArrays& piece) const {
    // assign() from forward iterators allocates once and copies straight in: no zero fill, no growth.
    piece.vertices.assign(Gather<Vector3>{w.positions.data(), part.data()}, Gather<Vector3>{w.positions.data(), part.data() + part.size()});
    piece.normals.assign(Gather<Vector3>{w.normals.data(), part.data()}, Gather<Vector3>{w.normals.data(), part.data() + part.size()});
    piece.uvs.assign(Gather<Vector2>{w.uvs.data(), part.data()}, Gather<Vector2>{w.uvs.data(), part.data() + part.size()});
    piece.indices.assign(Count{0}, Count{static_cast<std::uint32_t>(part.size())});
}

}  // namespace

LocalPlane localPlaneOf(const CutPose& pose, const Plane& plane) {
    // rotation^-1 n by the same formula as the float rotation, with the conjugate (its transpose even for
    // a rotation that is not quite unit), then the scale, all in double.
    const DVector3 n(plane.normal);
    const Quaternion& q = pose.rotation;
    const double w = q.w;
    const DVector3 u(-static_cast<double>(q.x), -static_cast<double>(q.y), -static_cast<double>(q.z));
    const DVector3 uv = DVector3::Cross(u, n);
    const DVector3 uuv = DVector3::Cross(u, uv);
    const DVector3 r = n + (uv * w + uuv) * 2.0;
    const DVector3 s(pose.scale);
    return {DVector3(r.x * s.x, r.y * s.y, r.z * s.z), DVector3::Dot(n, DVector3(pose.position)) + static_cast<double>(plane.distance)};
}

CutStatus checkCutInput(const MeshArrays& mesh, const CutPose& pose, const Plane& plane) {
    if (checkPlane(plane) != CutStatus::Cut) return CutStatus::BadPlane;
    if (!finite(pose.position) || !finite(pose.scale) ||
        !(std::isfinite(pose.rotation.w) && std::isfinite(pose.rotation.x) && std::isfinite(pose.rotation.y) &&
          std::isfinite(pose.rotation.z)))
        return CutStatus::BadPose;
    // A zero scale has no inverse: the cut points could not be brought back into the mesh.
    if (pose.scale.x == 0 || pose.scale.y == 0 || pose.scale.z == 0) return CutStatus::BadPose;
    const std::size_t vertexCount = mesh.vertices.size();
    if (vertexCount >= largestMesh || mesh.indices.size() >= largestMesh) return CutStatus::BadMesh;
    if (mesh.normals.size() < vertexCount || mesh.uvs.size() < vertexCount) return CutStatus::BadMesh;
    if (mesh.indices.size() % 3 != 0) return CutStatus::BadMesh;
    // (The vertex count fits 32 bits: it is below largestMesh.)
    if (anyIndexFrom(mesh.indices.data(), mesh.indices.size(), static_cast<std::uint32_t>(vertexCount)))
        return CutStatus::BadMesh;
    // The positions as one run of floats (a Vector3 is three floats, packed).
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    if (vertexCount > 0 && !allFinite(reinterpret_cast<const float*>(mesh.vertices.data()), 3 * vertexCount))
        return CutStatus::BadMesh;
    return CutStatus::Cut;
}

PlaneCutResult cutMeshByPlane(const MeshArrays& mesh, const CutPose& pose, const Plane& plane, PlaneCutState& state) {
    PlaneCutResult out;
    const CutStatus check = checkCutInput(mesh, pose, plane);
    if (check != CutStatus::Cut) {
        out.status = check;
        return out;
    }
    CutRun(mesh, pose, state, out).run(plane, 0);
    return out;
}
