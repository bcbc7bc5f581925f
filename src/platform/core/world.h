// world.h: what the objects of one engine share, owned by that engine: the handle slots, the body and
// collider registries, the world-hold queue, the object serial, the once-only reports and the screen's
// safe area. An object reaches its world through its scene and engine (object.scene().engine().world()),
// so two engines in one process never see each other's objects, bodies or handles.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/handle.h"
#include "platform/core/world_hold.h"
#include "platform/physics/physics_registry.h"

// The part of the screen free of notches and rounded corners, as the platform reported it.
struct SafeAreaSetting {
    bool set = false;
    float x = 0, y = 0, width = 0, height = 0;
};

class World {
public:
    World() : handles_(std::make_shared<HandleSlots>()) {}
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    HandleSlots& handles() { return *handles_; }
    const std::shared_ptr<HandleSlots>& sharedHandles() const { return handles_; }
    PhysicsRegistry& physics() { return physics_; }
    WorldHold& hold() { return hold_; }

    std::uint64_t nextObjectSerial() { return ++objectSerial_; }
    std::uint64_t lastObjectSerial() const { return objectSerial_; }   // rises with every object made

    // True the first time this (object, what) pair is asked about: for a log line written once.
    bool firstReport(std::uint64_t objectSerial, std::string_view what) {
        return reported_.emplace(objectSerial, std::string(what)).second;
    }

    SafeAreaSetting& safeArea() { return safeArea_; }

private:
    std::shared_ptr<HandleSlots> handles_;
    PhysicsRegistry physics_;
    WorldHold hold_;
    std::uint64_t objectSerial_ = 0;
    std::set<std::pair<std::uint64_t, std::string>> reported_;
    SafeAreaSetting safeArea_;
};
