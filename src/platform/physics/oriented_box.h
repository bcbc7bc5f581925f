// oriented_box.h: a collider's box in world space, the image of its local box under the object's full
// world matrix: a centre and three half-axis vectors, which a turned child under a non-uniformly scaled
// parent shears into a parallelepiped. Boxes are closed: boxes that only touch count as overlapping.
#pragma once
#include "platform/core/math.h"

class OrientedBox {
public:
    OrientedBox() : OrientedBox(Vector3(0), Vector3(0), Vector3(0), Vector3(0)) {}
    // Half axes are the images of the local half sizes along x, y and z; any of them may be zero.
    OrientedBox(Vector3 centre, Vector3 halfX, Vector3 halfY, Vector3 halfZ);
    // The local box (centre, full size) carried by a local-to-world matrix.
    static OrientedBox fromLocal(const Matrix4& localToWorld, Vector3 localCentre, Vector3 localSize);

    Vector3 centre() const { return centre_; }
    Vector3 halfAxis(int i) const { return half_[i]; }
    Vector3 boundsHalfExtent() const;   // half size of the world axis-aligned box around it
    bool finite() const;                // false for a pose with NaN or infinity in it

    // Separating-axis test over both boxes' face normals and the cross products of their edges;
    // false when either is not finite.
    bool overlaps(const OrientedBox& other) const;

private:
    float radiusAlong(Vector3 axis) const;
    void prepare() const;

    Vector3 centre_;
    Vector3 half_[3];
    // The directions the test needs, worked out at the box's first test (most boxes of a scene never
    // get one). A flattened box (a zero size or scale) adds the normals of its edges inside its plane,
    // so flat boxes in one plane are told apart too.
    mutable Vector3 faces_[4];
    mutable Vector3 edges_[3];
    mutable int faceCount_ = 0;
    mutable int edgeCount_ = 0;
    mutable bool prepared_ = false;
};
