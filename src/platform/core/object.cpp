#include "platform/core/object.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace {
std::uint64_t gObjectSerial = 0;
}  // namespace

std::uint64_t Object::lastCreationSerial() { return gObjectSerial; }

Object::Object(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this), handle_(HandleTable::acquire(this)),
      serial_(++gObjectSerial) {}

Object::~Object() {
    HandleTable::release(handle_);
    // Components go in reverse order of attachment, after the object's own handle is gone.
    while (!components_.empty()) components_.pop_back();
}

bool Object::active() const {
    for (const Object* o = this; o; o = o->transform_.parent())
        if (!o->activeSelf_) return false;
    return true;
}

bool Object::keptAcrossLoads() const {
    for (const Object* o = this; o; o = o->transform_.parent())
        if (o->kept_) return true;
    return false;
}

void Object::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    ref.handle_ = HandleTable::acquire(&ref);
    components_.push_back(std::move(c));
    scene_->componentAttached(ref);
}
