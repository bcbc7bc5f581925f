// body.h: a physics body. In every fixed step it moves its object by semi-implicit Euler under the
// forces added for that step, gravity and drag, and turns it by its angular velocity.
// Only an inactive or removed object holds a body still: its component switch does not stop it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/core/component.h"

class PhysicsRegistry;

class Body final : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    Body();
    ~Body() override;

    float mass() const { return mass_; }
    void setMass(float mass);                       // positive and finite, else refused with a log line
    Vector3 velocity() const { return velocity_; }
    void setVelocity(Vector3 v) { velocity_ = v; }
    Vector3 angularVelocity() const { return angularVelocity_; }   // radians per second, world axes
    void setAngularVelocity(Vector3 w) { angularVelocity_ = w; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on) { useGravity_ = on; }

    // Drag takes v *= 1 / (1 + drag * dt) each step: 0 is none, and no value reverses the motion.
    float drag() const { return drag_; }
    void setDrag(float drag);                       // 0 or more, else refused with a log line
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);

    // A continuous force (world axes) for the coming step; forces add up and are cleared after the step.
    void addForce(Vector3 force) { force_ += force; }
    Vector3 pendingForce() const { return force_; }

private:
    friend class PhysicsRegistry;
    friend class PhysicsWorld;
    void joinWorld(World& world) override;   // registers with the world's physics
    void integrate(float dt, Vector3 gravity);

    float mass_ = 1;
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
    Vector3 force_{0, 0, 0};
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0;
    std::size_t registryIndex_ = 0;
    std::uint64_t registrySerial_ = 0;
    PhysicsRegistry* registry_ = nullptr;   // the world it joined
};
