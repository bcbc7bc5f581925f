// component.h: the base of every behaviour. The engine calls the hooks at fixed points of the frame
// (frame_loop order: see engine.h); all are optional. A switched-off component gets no hooks but its
// trigger entries, and its onDestroy.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/time/routine.h"

class Object;
class Transform;
class World;
class Engine;
class Collider;
struct Prefab;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *object_; }
    Engine& engine() const;           // the engine of this component's scene
    bool attached() const { return object_ != nullptr; }   // false only inside its constructor
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool activeAndEnabled() const;   // switched on and on an active object

    template <class T>
    T* getComponent() const;          // a component of the same object

    HandleSlots::Id handleId() const { return handle_; }
    std::shared_ptr<const HandleSlots> handleSlots() const;   // empty before it is attached

    // Whether a pause freezes this component (switches it off until the resume). Behaviours are
    // frozen, and so are sound sources; the engine's parts that are drawn, simulated or laid out
    // (bodies, colliders, meshes, cameras, UI elements) declare false, so a frozen object stays
    // visible, collides and keeps its motion. A new engine part says which it is here.
    virtual bool frozenByPause() const { return true; }

    // Starts a routine owned by this component: its first part runs inside this call, and it ends
    // when the component is removed.
    void startRoutine(Routine routine);
    // Calls `call` after `seconds` of game time (stands still while the time scale is 0). The name
    // says what is waiting, for the log.
    void invokeAfter(const char* name, float seconds, std::function<void()> call);

    // Spawns a template that is a setting of this component. An unset template is a scene mistake:
    // nothing is spawned and one "spawn:" line names this object and the field (once per both).
    Ref<Object> spawnField(const Prefab& prefab, const char* field, Vector3 position, Quaternion rotation,
                           Object* parent = nullptr);

protected:
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onFixedStep() {}
    virtual void onTriggerEnter(Collider& other) { (void)other; }
    virtual void onDestroy() {}

private:
    friend class Object;
    friend class Scene;
    friend class Engine;
    friend class ComponentHooks;

    Object* object_ = nullptr;
    // Engine parts that their world keeps a list of (bodies, colliders) join it here: when the
    // component is attached to its object, before its onCreate.
    virtual void joinWorld(World&) {}

    HandleSlots::Id handle_;
    std::uint64_t serial_ = 0;   // creation order, to skip components made during a hook pass
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

// Hook access for engine parts outside the core (physics delivers trigger entries through this).
class ComponentHooks {
public:
    static void triggerEnter(Component& c, Collider& other) { c.onTriggerEnter(other); }
};

// Object is complete after this, so getComponent works for everyone who includes this header.
#include "platform/core/object.h"
