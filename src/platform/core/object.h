// object.h: a scene object: name, tag, active flag, transform and the components it owns.
// Objects are made by the scene (createObject, spawn, scene builders) and removed at the end of a frame.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/kind_cast.h"
#include "platform/core/transform.h"

class Scene;

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool active() const;                 // active in the hierarchy: itself and every parent
    void setActive(bool active) { activeSelf_ = active; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Adds a component; its onCreate runs at once, or at the end of the build that is under way
    // (a scene load or a spawn builds everything first, then runs the onCreates in order).
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& c = *owned;
        attach(std::move(owned));
        return c;
    }

    // First component of type T (or derived), whatever its switch or the object's active flag.
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = kindCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void getAll(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = kindCast<T>(c.get())) out.push_back(t);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Ref<Object> ref() { return Ref<Object>(this); }
    HandleSlots::Id handleId() const { return handle_; }
    std::shared_ptr<const HandleSlots> handleSlots() const;   // the slots of this object's engine

    // Survives scene loads (with its children). Only meaningful on a top-level object.
    void keepAcrossLoads() { kept_ = true; }
    bool keptAcrossLoads() const;
    bool removalPending() const { return removing_; }

    Scene& scene() const { return *scene_; }
    std::uint64_t creationSerial() const { return serial_; }   // rises with every object of the world

private:
    friend class Scene;
    friend class Engine;
    Object(Scene& scene, std::string name);
    void attach(std::unique_ptr<Component> c);

    Scene* scene_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool kept_ = false;
    bool removing_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    HandleSlots::Id handle_;
    std::uint64_t serial_;
};

template <class T>
T* Component::getComponent() const {
    return object_->get<T>();
}
