// pair_set.h: a set of collider pairs keyed by the two colliders' handles (slot and generation, so a
// collider made in a reused slot is a stranger). Open addressing in one array: once it has grown to a
// scene's pair count, clearing and refilling it allocates nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/handle.h"

struct ColliderPairKey {
    std::uint64_t low = 0, high = 0;   // the two handles, packed and ordered
    static ColliderPairKey of(HandleSlots::Id a, HandleSlots::Id b);
    friend bool operator==(const ColliderPairKey&, const ColliderPairKey&) = default;
};

class PairSet {
public:
    void clear();                              // constant time: the slots of older fills read as empty
    bool insert(ColliderPairKey key);          // false when it was there already
    bool contains(ColliderPairKey key) const;
    std::size_t size() const { return size_; }

private:
    struct Slot {
        ColliderPairKey key;
        std::uint32_t stamp = 0;               // the slot is in use when this is the set's stamp
    };
    std::size_t find(ColliderPairKey key) const;   // the key's slot or the empty slot where it belongs
    void grow();

    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 1;
    std::size_t size_ = 0;
};
