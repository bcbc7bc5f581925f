#include "platform/physics/oriented_box.h"

#include <cmath>

namespace {

// Relative size below which a half axis counts as collapsed (a zero size or a zero scale).
constexpr float kCollapsed = 1e-6f;
// Squared sine of the angle below which two unit edges count as parallel: their cross product is noise
// and not needed (the face normals cover that case).
constexpr float kParallel = 1e-10f;

float absDot(Vector3 a, Vector3 b) { return std::fabs(glm::dot(a, b)); }

bool finite3(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A unit vector at right angles to the unit vector d.
Vector3 perpendicular(Vector3 d) {
    const Vector3 a = std::fabs(d.x) <= std::fabs(d.y) && std::fabs(d.x) <= std::fabs(d.z) ? Vector3(1, 0, 0)
                      : std::fabs(d.y) <= std::fabs(d.z)                                 ? Vector3(0, 1, 0)
                                                                                         : Vector3(0, 0, 1);
    return glm::normalize(glm::cross(d, a));
}

}  // namespace

OrientedBox::OrientedBox(Vector3 centre, Vector3 halfX, Vector3 halfY, Vector3 halfZ)
    : centre_(centre), half_{halfX, halfY, halfZ} {}

void OrientedBox::prepare() const {
    prepared_ = true;
    float length[3];
    float longest = 0;
    for (int i = 0; i < 3; ++i) {
        length[i] = glm::length(half_[i]);
        longest = std::fmax(longest, length[i]);
    }
    if (longest == 0) {
        // A point: the world axes separate it from anything it is not inside.
        faces_[0] = Vector3(1, 0, 0);
        faces_[1] = Vector3(0, 1, 0);
        faces_[2] = Vector3(0, 0, 1);
        faceCount_ = 3;
        return;
    }
    Vector3 unit[3];
    int units = 0;
    for (int i = 0; i < 3; ++i)
        if (length[i] > longest * kCollapsed) unit[units++] = half_[i] / length[i];
    for (int i = 0; i < units; ++i) edges_[i] = unit[i];
    edgeCount_ = units;

    if (units == 3) {
        const Vector3 n0 = glm::cross(unit[1], unit[2]);
        const Vector3 n1 = glm::cross(unit[2], unit[0]);
        const Vector3 n2 = glm::cross(unit[0], unit[1]);
        if (std::fabs(glm::dot(unit[0], n0)) > kCollapsed) {
            // A solid parallelepiped: its three face normals.
            faces_[0] = glm::normalize(n0);
            faces_[1] = glm::normalize(n1);
            faces_[2] = glm::normalize(n2);
            faceCount_ = 3;
            return;
        }
    }
    // Flat or a line: find the plane it lies in, if any.
    Vector3 normal(0);
    float best = 0;
    for (int i = 0; i < units; ++i)
        for (int j = i + 1; j < units; ++j) {
            const Vector3 c = glm::cross(unit[i], unit[j]);
            const float l = glm::dot(c, c);
            if (l > best) {
                best = l;
                normal = c;
            }
        }
    if (best > kParallel) {
        normal = glm::normalize(normal);
        faces_[faceCount_++] = normal;
        for (int i = 0; i < units; ++i) faces_[faceCount_++] = glm::normalize(glm::cross(normal, unit[i]));
        return;
    }
    // A segment along the longest axis.
    Vector3 d = unit[0];
    for (int i = 0; i < 3; ++i)
        if (length[i] == longest) d = half_[i] / longest;
    const Vector3 p = perpendicular(d);
    faces_[0] = d;
    faces_[1] = p;
    faces_[2] = glm::cross(d, p);
    faceCount_ = 3;
    edges_[0] = d;
    edgeCount_ = 1;
}

OrientedBox OrientedBox::fromLocal(const Matrix4& m, Vector3 localCentre, Vector3 localSize) {
    const Vector3 c = Vector3(m * Vector4(localCentre, 1.0f));
    const Vector3 h = localSize * 0.5f;
    return OrientedBox(c, Vector3(m[0]) * h.x, Vector3(m[1]) * h.y, Vector3(m[2]) * h.z);
}

Vector3 OrientedBox::boundsHalfExtent() const { return glm::abs(half_[0]) + glm::abs(half_[1]) + glm::abs(half_[2]); }

bool OrientedBox::finite() const { return finite3(centre_) && finite3(half_[0]) && finite3(half_[1]) && finite3(half_[2]); }

float OrientedBox::radiusAlong(Vector3 axis) const {
    return absDot(half_[0], axis) + absDot(half_[1], axis) + absDot(half_[2], axis);
}

bool OrientedBox::overlaps(const OrientedBox& other) const {
    if (!finite() || !other.finite()) return false;
    if (!prepared_) prepare();
    if (!other.prepared_) other.prepare();
    const Vector3 d = other.centre_ - centre_;
    // Separated along an axis when the centres lie further apart than the two radii together; equal
    // counts as touching, which is overlapping.
    auto separated = [&](Vector3 axis) { return absDot(d, axis) > radiusAlong(axis) + other.radiusAlong(axis); };
    for (int i = 0; i < faceCount_; ++i)
        if (separated(faces_[i])) return false;
    for (int i = 0; i < other.faceCount_; ++i)
        if (separated(other.faces_[i])) return false;
    for (int i = 0; i < edgeCount_; ++i)
        for (int j = 0; j < other.edgeCount_; ++j) {
            const Vector3 axis = glm::cross(edges_[i], other.edges_[j]);
            if (glm::dot(axis, axis) <= kParallel) continue;
            if (separated(axis)) return false;
        }
    return true;
}
