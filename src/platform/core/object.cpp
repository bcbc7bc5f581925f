/*
 * Ties an object's lifetime to its world's handle table: the constructor acquires a slot and a
 * serial, and the destructor gives the slot back first, so refs to the object read empty while its
 * components are destroyed.
 */
#include "platform/core/object.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

Object::Object(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this),
      handle_(scene.engine().world().handles().acquire(this)), serial_(scene.engine().world().nextObjectSerial()) {}

Object::~Object() {
    scene_->engine().world().handles().release(handle_);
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
    // The owner and the handle must be set and the component stored before componentAttached,
    // since that call may run onCreate at once.
    ref.object_ = this;
    World& world = scene_->engine().world();
    ref.handle_ = world.handles().acquire(&ref);
    components_.push_back(std::move(c));
    ref.joinWorld(world);
    scene_->componentAttached(ref);
}

std::shared_ptr<const HandleSlots> Object::handleSlots() const { return scene_->engine().world().sharedHandles(); }
