// transform.h: an object's place in the world: local position, rotation and scale under its parent.
// World values are composed on demand (single precision), so a parent's move carries its children at once.
#pragma once
#include <vector>

#include "platform/core/math.h"

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion r);
    void setLocalScale(Vector3 s);

    Vector3 position() const;                 // world position
    Quaternion rotation() const;              // world rotation
    void setPosition(Vector3 world);
    void setRotation(Quaternion world);
    void translate(Vector3 worldDelta);
    Vector3 lossyScale() const;               // product of the scales up the chain (ignores shear)

    // Axes from the rotation alone: unit length whatever the scale.
    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;

    // Points go through position, rotation and scale of every level; directions through rotations only.
    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;
    Vector3 transformDirection(Vector3 local) const;
    Vector3 inverseTransformDirection(Vector3 world) const;
    Vector3 transformVector(Vector3 local) const;   // rotation and scale, no translation
    Matrix4 localToWorld() const;                   // full matrix, also under non-uniform parents
    Matrix4 worldToLocal() const;

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Keeps the world pose by default (a spawn under a parent keeps the pose it was given).
    void setParent(Object* newParent, bool keepWorldPose = true);

    // Pose writes wait while the object's world holds still (world_hold.h: physics delivering a
    // step's trigger entries), so each callback reads the poses as detected.

private:
    friend class Object;
    friend class Scene;
    void detachChild(Object* child);

    Object* owner_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
};
