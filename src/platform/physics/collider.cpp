#include "platform/physics/collider.h"

#include "platform/physics/physics_registry.h"

Collider::Collider() { PhysicsRegistry::add(*this); }

Collider::~Collider() { PhysicsRegistry::remove(*this); }
