/*
 * Registers a collider when it joins a world; the destructor deregisters it only if it joined one.
 */
#include "platform/physics/collider.h"

#include "platform/core/world.h"
#include "platform/physics/physics_registry.h"

Collider::Collider() = default;

Collider::~Collider() {
    if (registry_) registry_->remove(*this);
}

void Collider::joinWorld(World& world) {
    registry_ = &world.physics();
    registry_->add(*this);
}
