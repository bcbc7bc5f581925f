#include "platform/physics/pair_set.h"

#include <utility>

namespace {

std::uint64_t pack(HandleSlots::Id id) { return (std::uint64_t(id.slot) << 32) | id.generation; }

// splitmix64's finaliser: the slots of nearby handles spread over the whole table.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t hashOf(ColliderPairKey k) { return mix(k.low ^ mix(k.high)); }

}  // namespace

ColliderPairKey ColliderPairKey::of(HandleSlots::Id a, HandleSlots::Id b) {
    std::uint64_t x = pack(a), y = pack(b);
    if (y < x) std::swap(x, y);
    return ColliderPairKey{x, y};
}

void PairSet::clear() {
    size_ = 0;
    if (++stamp_ == 0) {
        // After four billion clears the stamps wrap: start them over.
        for (Slot& s : slots_) s.stamp = 0;
        stamp_ = 1;
    }
}

std::size_t PairSet::find(ColliderPairKey key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hashOf(key)) & mask;
    while (slots_[i].stamp == stamp_ && !(slots_[i].key == key)) i = (i + 1) & mask;
    return i;
}

bool PairSet::contains(ColliderPairKey key) const {
    if (size_ == 0) return false;
    return slots_[find(key)].stamp == stamp_;
}

bool PairSet::insert(ColliderPairKey key) {
    // At most half full, so probes stay short and there is always an empty slot to stop at.
    if ((size_ + 1) * 2 > slots_.size()) grow();
    Slot& s = slots_[find(key)];
    if (s.stamp == stamp_) return false;
    s.key = key;
    s.stamp = stamp_;
    ++size_;
    return true;
}

void PairSet::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::uint32_t oldStamp = stamp_;
    stamp_ = 1;
    size_ = 0;
    for (const Slot& s : old)
        if (s.stamp == oldStamp) {
            Slot& to = slots_[find(s.key)];
            to.key = s.key;
            to.stamp = stamp_;
            ++size_;
        }
}
