#include "platform/core/handle.h"

#include <vector>

namespace {

struct Slot {
    void* target = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};   // slot 0 is the null handle
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t epoch = 1;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

namespace HandleTable {

Id acquire(void* target) {
    Table& t = table();
    std::uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot].target = target;
    return Id{slot, t.slots[slot].generation};
}

void release(Id id) {
    Table& t = table();
    if (id.slot == 0 || id.slot >= t.slots.size()) return;
    Slot& s = t.slots[id.slot];
    if (s.generation != id.generation) return;
    s.target = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    t.freeSlots.push_back(id.slot);
}

void* lookup(Id id, std::uint32_t epoch) {
    const Table& t = table();
    if (epoch != t.epoch || id.slot == 0 || id.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.slot];
    return s.generation == id.generation ? s.target : nullptr;
}

std::uint32_t epoch() { return table().epoch; }

void newEpoch() { ++table().epoch; }

}  // namespace HandleTable
