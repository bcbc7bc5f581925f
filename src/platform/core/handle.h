// handle.h: Ref<T>, a handle to an object or component: a slot, a generation and the engine's epoch.
// A handle reads as empty once its target is removed, and once the engine that made it has shut down,
// so nothing that outlives a scene (a static, a queued callback) can dangle.
#pragma once
#include <cstdint>
#include <type_traits>

class Object;
class Component;

// The process-wide table behind every handle. One engine runs at a time; shutting it down bumps the
// epoch, which empties every handle made before.
namespace HandleTable {
struct Id {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};
Id acquire(void* target);                 // a fresh slot for a new object or component
void release(Id id);                      // the target is gone: its handles read empty
void* lookup(Id id, std::uint32_t epoch); // nullptr when released or from an older epoch
std::uint32_t epoch();
void newEpoch();                          // engine shutdown: every existing handle reads empty
}  // namespace HandleTable

// Whether a handle's target is an object or a component; asked only where a handle is used, so a
// header may hold a Ref<T> of a type it merely declares.
template <class T>
using HandleBase = std::conditional_t<std::is_base_of_v<Component, T>, Component, Object>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* target) {
        if (target) {
            id_ = static_cast<const HandleBase<T>*>(target)->handleId();
            epoch_ = HandleTable::epoch();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (id_.slot == 0) return nullptr;
        void* p = HandleTable::lookup(id_, epoch_);
        return p ? static_cast<T*>(static_cast<HandleBase<T>*>(p)) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }   // only on a handle known to be live
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }
    // Same target (both empty counts as the same).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    HandleTable::Id id_;
    std::uint32_t epoch_ = 0;
};
