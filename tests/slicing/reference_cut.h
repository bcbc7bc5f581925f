// reference_cut.h: the plane cut written out plainly, step by step and list by list, with its insertions
// at the front and its rescans, slow on purpose. The tests hold the fast cut to it.
#pragma once
#include <vector>

#include "slicing/dvector3.h"
#include "slicing/plane_cut.h"

// Same contract as cutMeshByPlane; of `state` only the three flags are used.
PlaneCutResult referenceCut(const MeshArrays& mesh, const CutPose& pose, const Plane& plane, PlaneCutState& state);

// The outline steps on their own, on lists that carry a normal and a texture coordinate per point.
struct ReferencePoints {
    std::vector<DVector3> p;
    std::vector<Vector3> normal;
    std::vector<Vector2> uv;

    std::size_t size() const { return p.size(); }
    void add(const DVector3& q, const Vector3& n, const Vector2& t) {
        p.push_back(q);
        normal.push_back(n);
        uv.push_back(t);
    }
    void addFrom(const ReferencePoints& o, std::size_t i) { add(o.p[i], o.normal[i], o.uv[i]); }
    void insertAt(std::size_t at, const DVector3& q, const Vector3& n, const Vector2& t) {
        const auto i = static_cast<std::ptrdiff_t>(at);
        p.insert(p.begin() + i, q);
        normal.insert(normal.begin() + i, n);
        uv.insert(uv.begin() + i, t);
    }
    void erase(std::size_t at, std::size_t count) {
        const auto i = static_cast<std::ptrdiff_t>(at), end = static_cast<std::ptrdiff_t>(at + count);
        p.erase(p.begin() + i, p.begin() + end);
        normal.erase(normal.begin() + i, normal.begin() + end);
        uv.erase(uv.begin() + i, uv.begin() + end);
    }
    // Insert a copy at `to`, then remove the old entry (one further on when `to` is before it).
    void move(std::size_t from, std::size_t to) {
        const DVector3 q = p[from];
        const Vector3 n = normal[from];
        const Vector2 t = uv[from];
        insertAt(to, q, n, t);
        erase(from + (to <= from ? 1 : 0), 1);
    }
};

std::size_t referenceRemoveInterior(ReferencePoints& edges);   // interior edge pairs removed
void referenceMerge(ReferencePoints& segments);
void referenceRemoveClose(ReferencePoints& points);          // the cap's: rescan after each removal
void referenceRemoveCloseSkipping(ReferencePoints& points);  // the reduction's single pass
bool referenceFanOrder(ReferencePoints& points);             // false: the moves never end
