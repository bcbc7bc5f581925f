// box_collider.h: a box collider: a box of `size` around `centre` in the object's local space. In the
// world it follows the object's full matrix, scale and a parent's shear included.
#pragma once
#include "platform/physics/collider.h"

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(Vector3 size = Vector3(1, 1, 1), Vector3 centre = Vector3(0, 0, 0))
        : centre_(centre), size_(size) {}

    Vector3 centre() const { return centre_; }
    void setCentre(Vector3 localCentre) { centre_ = localCentre; }
    Vector3 size() const { return size_; }
    void setSize(Vector3 localSize) { size_ = localSize; }   // a zero size gives a flat box

    OrientedBox worldBox() const override;

private:
    Vector3 centre_;
    Vector3 size_;
};
