#include "platform/core/component.h"

#include <set>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/log/log.h"

Component::~Component() {
    HandleTable::release(handle_);
    if (Engine* e = Engine::current()) e->forgetComponent(*this);
}

Transform& Component::transform() const { return object_->transform(); }

bool Component::activeAndEnabled() const { return enabled_ && object_->active(); }

void Component::startRoutine(Routine routine) {
    if (Engine* e = Engine::current()) e->startRoutine(*this, std::move(routine));
}

void Component::invokeAfter(const char* name, float seconds, std::function<void()> call) {
    if (Engine* e = Engine::current()) e->scheduleCall(*this, name, seconds, std::move(call));
}

Ref<Object> Component::spawnField(const Prefab& prefab, const char* field, Vector3 position,
                                  Quaternion rotation, Object* parent) {
    if (prefab.empty()) {
        // Once per object and field: a runner with an unset template would otherwise write this
        // line at every note of the song.
        static std::set<std::pair<std::uint64_t, std::string>> reported;
        if (reported.emplace(object_->creationSerial(), field).second)
            Log::line("spawn: " + object_->name() + " has no template set in its field " + field +
                      "; nothing is spawned there (set the template in the scene)");
        return {};
    }
    return object_->scene().spawn(prefab, position, rotation, parent);
}
