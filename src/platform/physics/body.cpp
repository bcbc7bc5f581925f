#include "platform/physics/body.h"

#include <cmath>
#include <string>

#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/log/trace.h"
#include "platform/core/world.h"
#include "platform/physics/physics_registry.h"

Body::Body() = default;

Body::~Body() {
    if (registry_) registry_->remove(*this);
}

void Body::joinWorld(World& world) {
    registry_ = &world.physics();
    registry_->add(*this);
}

void Body::setMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::line("physics: " + object().name() + ": a mass of " + Trace::shortFloat(mass) +
                  " is not a positive number; the body keeps its mass of " + Trace::shortFloat(mass_));
        return;
    }
    mass_ = mass;
}

void Body::setDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::line("physics: " + object().name() + ": a drag of " + Trace::shortFloat(drag) +
                  " is not 0 or more; the body keeps its drag of " + Trace::shortFloat(drag_));
        return;
    }
    drag_ = drag;
}

void Body::setAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Log::line("physics: " + object().name() + ": an angular drag of " + Trace::shortFloat(drag) +
                  " is not 0 or more; the body keeps its angular drag of " + Trace::shortFloat(angularDrag_));
        return;
    }
    angularDrag_ = drag;
}

void Body::integrate(float dt, Vector3 gravity) {
    // Semi-implicit Euler: the new velocity moves the body, which keeps a constant force's motion stable.
    Vector3 acceleration = force_ / mass_;
    if (useGravity_) acceleration += gravity;
    velocity_ += acceleration * dt;
    // 1 / (1 + drag dt) rather than 1 - drag dt: it never overshoots to a reversed velocity at high
    // drag, and with drag 0 it is exactly 1, so undragged motion is plain Euler to the bit.
    velocity_ *= 1.0f / (1.0f + drag_ * dt);
    angularVelocity_ *= 1.0f / (1.0f + angularDrag_ * dt);

    Transform& t = transform();
    t.setPosition(t.position() + velocity_ * dt);
    const float speed = glm::length(angularVelocity_);
    if (speed > 0 && std::isfinite(speed)) {
        const Quaternion turn = glm::angleAxis(speed * dt, angularVelocity_ / speed);
        t.setRotation(glm::normalize(turn * t.rotation()));
    }
}
