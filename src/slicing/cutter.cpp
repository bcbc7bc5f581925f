/*
 * Hands the entering object's MeshCut the blade's plane; d = -dot(n, p) makes dot(n, x) + d zero
 * at p.
 */
#include "slicing/cutter.h"

#include "platform/physics/collider.h"
#include "slicing/mesh_cut.h"

void Cutter::onTriggerEnter(Collider& other) {
    MeshCut* cut = other.object().get<MeshCut>();
    if (!cut) return;
    const Vector3 n = glm::normalize(transform().right());
    const Vector3 p = transform().position();
    cut->Cut(Plane{n, -glm::dot(n, p)});
}
