/*
 * Passes a component's requests on to its object and, through the object's scene, to the engine
 * that runs routines, delayed calls and spawns. The engine is looked up on each call, so these
 * methods need an attached object; handleSlots and the destructor also cope without one.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

Component::~Component() {
    if (!object_) return;   // never attached
    Engine& engine = object_->scene().engine();
    engine.world().handles().release(handle_);
    // The engine's list of pending onStarts holds raw pointers; one left behind would dangle at
    // the next start pass.
    engine.forgetComponent(*this);
}

std::shared_ptr<const HandleSlots> Component::handleSlots() const {
    return object_ ? object_->handleSlots() : nullptr;
}

Engine& Component::engine() const { return object_->scene().engine(); }

Transform& Component::transform() const { return object_->transform(); }

bool Component::activeAndEnabled() const { return enabled_ && object_->active(); }

void Component::startRoutine(Routine routine) { engine().startRoutine(*this, std::move(routine)); }

// At 60 ticks per second, 0.5 s waits 30 scaled ticks; even 0 s waits for a later frame. The name
// is kept as a pointer, so it must outlive the wait.
void Component::invokeAfter(const char* name, float seconds, std::function<void()> call) {
    engine().scheduleCall(*this, name, seconds, std::move(call));
}

Ref<Object> Component::spawnField(const Prefab& prefab, const char* field, Vector3 position,
                                  Quaternion rotation, Object* parent) {
    if (prefab.empty()) {
        // Once per object and field: a runner with an unset template would otherwise write this
        // line at every note of the song.
        if (engine().world().firstReport(object_->creationSerial(), field))
            Log::line("spawn: " + object_->name() + " has no template set in its field " + field +
                      "; nothing is spawned there (set the template in the scene)");
        // Reached on repeats too, when nothing is logged.
        return {};
    }
    return object_->scene().spawn(prefab, position, rotation, parent);
}
