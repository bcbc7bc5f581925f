// scene.h: the objects of the active scene, in scene order (the order they were made), and the
// operations on them: make, spawn, find, remove. Removals and loads wait for the end of the frame.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/prefab.h"

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine) : engine_(&engine) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // A new empty top-level object (or child of `parent`, at the parent's origin).
    Object& createObject(std::string name, Object* parent = nullptr);
    // A new object holding the given components, their onCreates run before this returns.
    template <class... Cs>
    Object& createObjectWith(std::string name) {
        beginBuild();
        Object& o = createObject(std::move(name));
        (o.add<Cs>(), ...);
        endBuild();
        return o;
    }

    // Builds the template at a world pose (a child keeps that world pose), writes the `spawn` trace
    // line, then runs the template's onCreates. An empty template spawns nothing.
    Ref<Object> spawn(const Prefab& prefab, Vector3 position, Quaternion rotation, Object* parent = nullptr);

    // Marks the object and its children for removal at the end of the frame; twice is harmless.
    void remove(Object& object);

    // The first active object with exactly this name, in scene order.
    Object* find(std::string_view name) const;
    // Every component of type T on active objects, in scene order; switched-off ones too if asked.
    template <class T>
    void findAll(std::vector<T*>& out, bool includeSwitchedOff = false) const {
        for (const auto& o : objects_) {
            if (!o->active()) continue;
            for (const auto& c : o->components_)
                if (auto* t = kindCast<T>(c.get()))
                    if (includeSwitchedOff || c->enabled()) out.push_back(t);
        }
    }
    template <class T>
    std::vector<T*> findAll(bool includeSwitchedOff = false) const {
        std::vector<T*> out;
        findAll(out, includeSwitchedOff);
        return out;
    }
    template <class T>
    T* findFirst(bool includeSwitchedOff = false) const {
        for (const auto& o : objects_) {
            if (!o->active()) continue;
            for (const auto& c : o->components_)
                if (auto* t = kindCast<T>(c.get()))
                    if (includeSwitchedOff || c->enabled()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    // A build batch: components added inside it get their onCreate when the outermost batch ends,
    // in the order they were added. Scene loads and spawns use it; scene builders need not.
    void beginBuild();
    void endBuild();
    bool building() const { return buildDepth_ > 0; }

private:
    friend class Engine;
    friend class Object;
    void componentAttached(Component& c);
    void removePending();                      // end of frame: onDestroy, then delete
    void unloadAllButKept();

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> pendingCreate_;
    std::vector<std::size_t> buildStarts_;
    int buildDepth_ = 0;
    bool anyRemoval_ = false;
};
