// physics_registry.h: every live body and collider, so physics visits them without walking the whole
// scene (most objects carry neither). Lists are handed out in scene order: object by object in the
// order the objects were made, and in creation order within an object.
#pragma once
#include <vector>

class Body;
class Collider;

class PhysicsRegistry {
public:
    static void add(Body& body);          // from the constructors and destructors of the components
    static void remove(Body& body);
    static void add(Collider& collider);
    static void remove(Collider& collider);

    // Sorted again only after an add or a remove, so steady steps cost nothing here. Call these outside
    // the constructors of components (a component being made has no object yet).
    static const std::vector<Body*>& bodies();
    static const std::vector<Collider*>& colliders();

private:
    struct Access;   // reaches the components' registry fields (they befriend this class)
};
