/*
 * Builds the world box afresh from the object's matrix at each call.
 */
#include "platform/physics/box_collider.h"

#include "platform/core/transform.h"

OrientedBox BoxCollider::worldBox() const {
    return OrientedBox::fromLocal(transform().localToWorld(), centre_, size_);
}
