/*
 * Owns the objects in creation order and runs their components' onCreate and onDestroy hooks.
 * Attaching a component runs onCreate at once or, inside a build batch, puts it in pendingCreate_
 * for the outermost endBuild. Calling remove only sets marks; removePending later runs the
 * onDestroy hooks, unlinks parents and children, and then frees the objects.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/trace.h"

Scene::~Scene() {
    // The engine empties the scene before it goes; this only frees what is left without hooks.
    objects_.clear();
}

Object& Scene::createObject(std::string name, Object* parent) {
    objects_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name))));
    Object& o = *objects_.back();
    if (parent) o.transform().setParent(parent, false);
    return o;
}

Ref<Object> Scene::spawn(const Prefab& prefab, Vector3 position, Quaternion rotation, Object* parent) {
    if (prefab.empty()) return {};
    beginBuild();
    Object& root = createObject(prefab.name);
    root.transform().setLocalPosition(position);
    root.transform().setLocalRotation(rotation);
    prefab.build(root);
    // The root is built as a top-level object, so the local pose set above is its world pose;
    // parenting it afterwards derives new local values from that.
    if (parent) root.transform().setParent(parent, true);
    Ref<Object> ref = root.ref();
    Trace::event("spawn").kv("prefab", prefab.name).coord("x", position.x).coord("y", position.y)
        .coord("z", position.z);
    endBuild();
    return ref;
}

void Scene::remove(Object& object) {
    if (object.removing_) return;
    object.removing_ = true;
    anyRemoval_ = true;
    for (Object* child : object.transform().children()) remove(*child);
}

Object* Scene::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name_ == name && o->active()) return o.get();
    return nullptr;
}

void Scene::beginBuild() {
    if (buildDepth_++ == 0) buildStarts_.push_back(pendingCreate_.size());
}

void Scene::endBuild() {
    // The depth reaches 0 before the hooks run, so a spawn inside an onCreate opens a batch of its
    // own. With 3 entries pending from start 0, it starts at 3, runs entries 3 and up, trims back
    // to 3, and the outer loop goes on.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    const std::size_t start = buildStarts_.back();
    buildStarts_.pop_back();
    // Index loop: an onCreate may spawn, which appends and then trims back to its own start.
    for (std::size_t i = start; i < pendingCreate_.size(); ++i) {
        Component* c = pendingCreate_[i];
        if (c && !c->created_) {
            c->created_ = true;
            c->onCreate();
        }
    }
    pendingCreate_.resize(start);
}

void Scene::componentAttached(Component& c) {
    c.serial_ = engine_->nextSerial();
    engine_->pendingStart_.push_back(&c);
    if (buildDepth_ > 0) {
        pendingCreate_.push_back(&c);
    } else {
        c.created_ = true;
        c.onCreate();
    }
}

void Scene::removePending() {
    if (!anyRemoval_) return;
    anyRemoval_ = false;
    // onDestroy for every component of every marked object, switched off or not, in scene order;
    // an onDestroy may mark more objects, which are handled in the same pass.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        Object& o = *objects_[i];
        if (!o.removing_) continue;
        for (std::size_t j = 0; j < o.components_.size(); ++j) {
            Component& c = *o.components_[j];
            if (!c.destroyed_) {
                c.destroyed_ = true;
                c.onDestroy();
            }
        }
    }
    for (const auto& o : objects_) {
        if (!o->removing_) continue;
        // These links are raw pointers, so they are cut on both sides before anything is freed. A
        // child given to the object after it was marked is not marked itself and lives on at top
        // level, its local values unchanged.
        if (Object* p = o->transform().parent(); p && !p->removing_) p->transform().detachChild(o.get());
        for (Object* child : o->transform().children()) child->transform().parent_ = nullptr;
        o->transform().children_.clear();
        o->transform().parent_ = nullptr;
    }
    // Entries are nulled, not erased, so the indices in buildStarts_ and in a running endBuild
    // loop stay right.
    for (Component*& c : pendingCreate_)
        if (c && c->object().removing_) c = nullptr;
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<Object>& o) { return o->removing_; }),
                   objects_.end());
    if (anyRemoval_) removePending();   // an onDestroy asked for more
}

void Scene::unloadAllButKept() {
    // A kept child of an unkept parent goes too, since remove marks the children along with the
    // parent.
    for (const auto& o : objects_)
        if (!o->keptAcrossLoads()) remove(*o);
    removePending();
}
