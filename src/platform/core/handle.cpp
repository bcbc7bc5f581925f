/*
 * Hands out table slots and takes them back through a free list; raising the generation on release
 * stops every earlier Id of a reused slot from matching.
 */
#include "platform/core/handle.h"

HandleSlots::Id HandleSlots::acquire(void* target) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[slot].target = target;
    return Id{slot, slots_[slot].generation};
}

void HandleSlots::release(Id id) {
    if (id.slot == 0 || id.slot >= slots_.size()) return;
    Slot& s = slots_[id.slot];
    if (s.generation != id.generation) return;
    s.target = nullptr;
    ++s.generation;
    // A wrapped counter skips 0, the generation of a default Id.
    if (s.generation == 0) s.generation = 1;
    freeSlots_.push_back(id.slot);
}
