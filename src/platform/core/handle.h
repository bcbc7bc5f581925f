// handle.h: Ref<T>, a handle to an object or component: the slots of the engine that made it, a slot
// and a generation. A handle reads as empty once its target is removed, and once the engine that made
// it has shut down, so nothing that outlives a scene (a static, a queued callback) can dangle.
// Each engine has slots of its own: a handle of one engine never finds an object of another.
#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class Object;
class Component;

// One engine's handle table. Shared with the handles it gave out, so a handle that outlives its
// engine still reads (as empty) from memory that is there.
class HandleSlots {
public:
    struct Id {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
    };

    Id acquire(void* target);                  // a fresh slot for a new object or component
    void release(Id id);                       // the target is gone: its handles read empty
    void* lookup(Id id) const {                // nullptr when released or after close()
        if (closed_ || id.slot == 0 || id.slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.slot];
        return s.generation == id.generation ? s.target : nullptr;
    }
    void close() { closed_ = true; }           // engine shutdown: every handle reads empty
    std::size_t liveCount() const { return slots_.size() - 1 - freeSlots_.size(); }

private:
    struct Slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_{Slot{}};          // slot 0 is the null handle
    std::vector<std::uint32_t> freeSlots_;
    bool closed_ = false;
};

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
            const auto* base = static_cast<const HandleBase<T>*>(target);
            id_ = base->handleId();
            slots_ = base->handleSlots();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!slots_) return nullptr;
        void* p = slots_->lookup(id_);
        return p ? static_cast<T*>(static_cast<HandleBase<T>*>(p)) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }   // only on a handle known to be live
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }
    // Same target (both empty counts as the same).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    HandleSlots::Id id_;
    std::shared_ptr<const HandleSlots> slots_;
};
