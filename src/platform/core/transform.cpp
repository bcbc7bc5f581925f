/*
 * Setters write local values; world values are worked out on each call by recursing up the
 * parents. A setter first offers its write to the world's WorldHold. During a hold, writes to
 * objects made before it are recorded and the setter changes nothing; release then replays them in
 * order through the same setters.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace {

Transform* parentTransform(const Transform& t) { return t.parent() ? &t.parent()->transform() : nullptr; }

using Write = WorldHold::Write;

// True means the write was recorded and the caller must not apply it too.
bool queue(Transform& t, Write what, Vector3 v, Quaternion q = Quaternion(1, 0, 0, 0), Object* parent = nullptr,
           bool keepWorld = true) {
    return t.object().scene().engine().world().hold().queue(t, what, v, q, parent, keepWorld);
}

}  // namespace

void WorldHold::hold(std::uint64_t lastObjectBefore) {
    held_ = true;
    lastObjectBefore_ = lastObjectBefore;
}

bool WorldHold::queue(Transform& t, Write what, Vector3 v, Quaternion q, Object* parent, bool keepWorld) {
    // After hold(40), a write to object 40 waits, while object 41, made during the hold, is
    // written at once.
    if (!held_ || t.object().creationSerial() > lastObjectBefore_) return false;
    // Refs are stored rather than pointers, so a target removed before release reads empty and is
    // skipped there.
    writes_.push_back(HeldWrite{t.object().ref(), what, v, q, parent ? parent->ref() : Ref<Object>(), keepWorld});
    return true;
}

void WorldHold::release() {
    // Cleared first, or the setters below would queue their writes again instead of applying them.
    held_ = false;
    for (std::size_t i = 0; i < writes_.size(); ++i) {
        HeldWrite w = writes_[i];
        Object* o = w.target.get();
        if (!o) continue;
        Transform& t = o->transform();
        switch (w.what) {
            case Write::LocalPosition: t.setLocalPosition(w.v); break;
            case Write::LocalRotation: t.setLocalRotation(w.q); break;
            case Write::LocalScale: t.setLocalScale(w.v); break;
            case Write::Position: t.setPosition(w.v); break;
            case Write::Rotation: t.setRotation(w.q); break;
            case Write::Translate: t.translate(w.v); break;
            // A new parent that is gone by now reads as null, which makes the object top-level.
            case Write::Parent: t.setParent(w.parent.get(), w.keepWorld); break;
        }
    }
    writes_.clear();
}

void Transform::setLocalPosition(Vector3 p) {
    if (!queue(*this, Write::LocalPosition, p)) localPosition_ = p;
}

void Transform::setLocalRotation(Quaternion r) {
    if (!queue(*this, Write::LocalRotation, {}, r)) localRotation_ = r;
}

void Transform::setLocalScale(Vector3 s) {
    if (!queue(*this, Write::LocalScale, s)) localScale_ = s;
}

void Transform::translate(Vector3 worldDelta) {
    // The delta itself is queued, so it adds to the position at replay: for a top-level object, a
    // held setPosition to (1, 0, 0) and then a translate of (0, 2, 0) end at (1, 2, 0).
    if (!queue(*this, Write::Translate, worldDelta)) setPosition(position() + worldDelta);
}

Vector3 Transform::position() const {
    const Transform* p = parentTransform(*this);
    // The object's own rotation and scale play no part: local (1, 0, 0) under an unrotated
    // top-level parent at (10, 0, 0) with scale 2 gives (12, 0, 0).
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    const Transform* p = parentTransform(*this);
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setPosition(Vector3 world) {
    if (queue(*this, Write::Position, world)) return;
    const Transform* p = parentTransform(*this);
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
}

void Transform::setRotation(Quaternion world) {
    if (queue(*this, Write::Rotation, {}, world)) return;
    const Transform* p = parentTransform(*this);
    // The parent's rotation is undone on the left, because rotation() multiplies it in there.
    localRotation_ = p ? glm::inverse(p->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parentTransform(*this);
    return p ? p->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::right() const { return glm::normalize(rotation() * Vector3(1, 0, 0)); }
Vector3 Transform::up() const { return glm::normalize(rotation() * Vector3(0, 1, 0)); }
Vector3 Transform::forward() const { return glm::normalize(rotation() * Vector3(0, 0, 1)); }

Vector3 Transform::transformPoint(Vector3 local) const {
    // Scale, then rotate, then move: with scale 2, 90 degrees about z and position (5, 0, 0), the
    // point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (5, 2, 0).
    const Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    const Transform* p = parentTransform(*this);
    return p ? p->transformPoint(inParent) : inParent;
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    const Transform* p = parentTransform(*this);
    // The parents are undone first, then this level in reverse: move, rotate, scale. The conjugate
    // equals the inverse only for a unit rotation, and the division needs a scale with no zero
    // component.
    const Vector3 inParent = p ? p->inverseTransformPoint(world) : world;
    return (glm::conjugate(localRotation_) * (inParent - localPosition_)) / localScale_;
}

Vector3 Transform::transformDirection(Vector3 local) const { return rotation() * local; }

Vector3 Transform::inverseTransformDirection(Vector3 world) const {
    return glm::conjugate(rotation()) * world;
}

Vector3 Transform::transformVector(Vector3 local) const {
    const Vector3 inParent = localRotation_ * (localScale_ * local);
    const Transform* p = parentTransform(*this);
    return p ? p->transformVector(inParent) : inParent;
}

Matrix4 Transform::localToWorld() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                glm::scale(Matrix4(1.0f), localScale_);
    const Transform* p = parentTransform(*this);
    return p ? p->localToWorld() * m : m;
}

Matrix4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

void Transform::setParent(Object* newParent, bool keepWorldPose) {
    if (queue(*this, Write::Parent, {}, Quaternion(1, 0, 0, 0), newParent, keepWorldPose)) return;
    if (newParent == parent_) return;
    // Refuse a cycle: an object cannot become a child of its own descendant.
    for (Object* a = newParent; a; a = a->transform().parent_)
        if (a == owner_) return;
    // The world pose is read before the links change, since these getters go through parent_.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    if (parent_) parent_->transform().detachChild(owner_);
    parent_ = newParent;
    if (parent_) parent_->transform().children_.push_back(owner_);
    if (keepWorldPose) {
        const Transform* p = parentTransform(*this);
        localPosition_ = p ? p->inverseTransformPoint(worldPos) : worldPos;
        localRotation_ = p ? glm::inverse(p->rotation()) * worldRot : worldRot;
        const Vector3 parentScale = parent_ ? parent_->transform().lossyScale() : Vector3(1, 1, 1);
        // Divided per axis: a world scale of 6 under a parent scale of 2 gives a local 3.
        localScale_ = worldScale / parentScale;
    }
}

// Keeps the order of the remaining children and does nothing if the child is not in the list.
void Transform::detachChild(Object* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}
