// collider.h: the base of the colliders: a shape in world space that physics tests for trigger entries.
// A trigger collider reports every collider that starts to overlap it; two solid colliders never meet.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/physics/oriented_box.h"

class PhysicsRegistry;

class Collider : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger) { trigger_ = trigger; }

    // The shape where the object stands now (read by physics after each step's integration).
    virtual OrientedBox worldBox() const = 0;

private:
    friend class PhysicsRegistry;
    friend class PhysicsWorld;
    void joinWorld(World& world) override;   // registers with the world's physics

    bool trigger_ = false;
    bool reportedNonFinite_ = false;     // one log line per collider with a broken pose
    std::size_t registryIndex_ = 0;
    std::uint64_t registrySerial_ = 0;   // creation order, to keep colliders of one object in order
    PhysicsRegistry* registry_ = nullptr;  // the world it joined
};
