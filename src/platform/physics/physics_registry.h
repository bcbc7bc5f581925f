// physics_registry.h: every live body and collider of one world, so physics visits them without walking
// the whole scene (most objects carry neither). Lists are handed out in scene order: object by object in
// the order the objects were made, and in creation order within an object. Each entry keeps its object
// beside the component, so a pass over a list finds both without first reading the component.
#pragma once
#include <cstdint>
#include <vector>

class Body;
class Collider;
class Object;

template <class T>
struct PhysicsMember {
    T* component;
    Object* object;   // the component's object (it never moves to another)
    std::uint64_t order;   // the object's creation serial: its place in scene order
};

class PhysicsRegistry {
public:
    void add(Body& body);          // when a body is attached to its object, and at its removal
    void remove(Body& body);
    void add(Collider& collider);
    void remove(Collider& collider);

    // Sorted again only after an add or a remove, so steady steps cost nothing here.
    const std::vector<PhysicsMember<Body>>& bodies();
    const std::vector<PhysicsMember<Collider>>& colliders();
    // Rises with every add or remove: a cached view of the lists is current while it stays the same.
    std::uint64_t changes() const { return changes_; }

private:
    struct Access;   // reaches the components' registry fields (they befriend this class)
    template <class T>
    struct List {
        std::vector<PhysicsMember<T>> items;   // removed entries are null until the next sort
        bool dirty = false;
    };
    List<Body> bodies_;
    List<Collider> colliders_;
    std::uint64_t serial_ = 0;
    std::uint64_t changes_ = 0;
};
