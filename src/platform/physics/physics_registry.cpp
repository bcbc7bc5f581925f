/*
 * Keeps the body and collider lists cheap to change and ordered when read. An add appends and a
 * remove only blanks its entry, both marking the list dirty; the next read drops the blanks, sorts
 * and renumbers. Each component stores its own index, so a removal needs no search.
 */
#include "platform/physics/physics_registry.h"

#include <algorithm>
#include <cstdint>

#include "platform/physics/body.h"
#include "platform/physics/collider.h"

struct PhysicsRegistry::Access {
    template <class T>
    static void add(List<T>& list, T& item, std::uint64_t serial) {
        item.registryIndex_ = list.items.size();
        item.registrySerial_ = serial;
        list.items.push_back(PhysicsMember<T>{&item, &item.object(), item.object().creationSerial()});
        list.dirty = true;
    }
    template <class T>
    static void remove(List<T>& list, T& item) {
        // A repeated remove finds null or another component at the old index, and blanks nothing.
        if (item.registryIndex_ < list.items.size() && list.items[item.registryIndex_].component == &item)
            list.items[item.registryIndex_].component = nullptr;
        list.dirty = true;
    }
    template <class T>
    static const std::vector<PhysicsMember<T>>& sorted(List<T>& list) {
        // Callers get the live vector: a later add may reallocate it, and a remove leaves a null
        // in it.
        if (!list.dirty) return list.items;
        list.dirty = false;
        auto& v = list.items;
        // Blanks go before the sort, whose comparison reads through the component pointers.
        v.erase(std::remove_if(v.begin(), v.end(), [](const PhysicsMember<T>& m) { return m.component == nullptr; }),
                v.end());
        // Objects are appended to the scene as they are made, so their creation serial is scene order.
        std::sort(v.begin(), v.end(), [](const PhysicsMember<T>& a, const PhysicsMember<T>& b) {
            return a.order != b.order ? a.order < b.order : a.component->registrySerial_ < b.component->registrySerial_;
        });
        // Without new indices, a later remove would miss its entry and leave a dangling pointer.
        for (std::size_t i = 0; i < v.size(); ++i) v[i].component->registryIndex_ = i;
        return v;
    }
};

void PhysicsRegistry::add(Body& body) {
    ++changes_;
    Access::add(bodies_, body, ++serial_);
}
void PhysicsRegistry::remove(Body& body) {
    ++changes_;
    Access::remove(bodies_, body);
}
void PhysicsRegistry::add(Collider& collider) {
    ++changes_;
    Access::add(colliders_, collider, ++serial_);
}
void PhysicsRegistry::remove(Collider& collider) {
    ++changes_;
    Access::remove(colliders_, collider);
}

const std::vector<PhysicsMember<Body>>& PhysicsRegistry::bodies() { return Access::sorted(bodies_); }
const std::vector<PhysicsMember<Collider>>& PhysicsRegistry::colliders() { return Access::sorted(colliders_); }
