#include "platform/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_registry.h"

namespace {

// Takes part in this step: on an active object that is not being removed.
bool inPlay(const Object& o) { return !o.removalPending() && o.active(); }

// The passes over bodies and colliders visit components and objects scattered over the heap, one
// after the other, each a few cache lines. Asking for an entry's memory a few entries ahead lets those
// reads overlap instead of waiting for each in turn; it changes nothing the loop computes.
constexpr std::size_t kReadAhead = 8;

void readAhead(const void* p, std::size_t bytes) {
#if defined(__GNUC__) || defined(__clang__)
    const char* at = static_cast<const char*>(p);
    for (std::size_t line = 0; line < bytes && line < 256; line += 64) __builtin_prefetch(at + line);
#else
    (void)p;
    (void)bytes;
#endif
}

template <class T, class C>
void readAhead(const std::vector<PhysicsMember<T>>& list, std::size_t i) {
    if (i + kReadAhead >= list.size()) return;
    const PhysicsMember<T>& m = list[i + kReadAhead];
    if (!m.component) return;
    readAhead(m.component, sizeof(C));
    readAhead(m.object, sizeof(Object));
}

}  // namespace

void PhysicsWorld::physicsStep(Engine& engine, float stepSeconds) {
    // The runner and the test engine add physics themselves; a second world would step every body
    // twice and deliver every entry twice, so only the first one added runs.
    if (engine.module<PhysicsWorld>() != this) {
        if (!reportedDuplicate_)
            Log::line("physics: this engine already has a physics world; the one added later does nothing "
                      "(use engine.module<PhysicsWorld>() to reach the first)");
        reportedDuplicate_ = true;
        return;
    }
    integrate(engine, stepSeconds);
    gatherColliders(engine);
    findOverlaps();

    // Every entry of the step is known before the first one is delivered. Nothing is destroyed before
    // the end of the frame, so the proxies' pointers hold through the deliveries.
    auto keyOf = [this](const Entry& e) {
        return ColliderPairKey::of(members_[e.first].collider->handleId(), members_[e.second].collider->handleId());
    };
    entries_.clear();
    for (const Entry& e : overlaps_)
        if (!overlapping_.contains(keyOf(e))) entries_.push_back(e);
    overlapping_.clear();
    for (const Entry& e : overlaps_) overlapping_.insert(keyOf(e));
    if (entries_.empty()) return;

    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    World& world = engine.world();
    const bool holding = !world.hold().held();
    if (holding) world.hold().hold(world.lastObjectSerial());
    for (const Entry& e : entries_) deliver(e);
    if (holding) world.hold().release();
}

void PhysicsWorld::integrate(Engine& engine, float dt) {
    const std::vector<PhysicsMember<Body>>& bodies = engine.world().physics().bodies();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        readAhead<Body, Body>(bodies, i);
        Body& b = *bodies[i].component;
        if (inPlay(*bodies[i].object)) b.integrate(dt, gravity_);
        // Cleared also for a body out of play, so a force never waits for it to come back.
        b.force_ = Vector3(0);
    }
}

void PhysicsWorld::gatherColliders(Engine& engine) {
    bounds_.clear();
    isTrigger_.clear();
    boxes_.clear();
    members_.clear();
    const std::vector<PhysicsMember<Collider>>& colliders = engine.world().physics().colliders();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        readAhead<Collider, BoxCollider>(colliders, i);
        Collider* c = colliders[i].component;
        const Object& object = *colliders[i].object;
        if (!c->enabled() || !inPlay(object)) continue;
        const OrientedBox box = c->worldBox();
        if (!box.finite()) {
            // A NaN or infinite pose would overlap everything, or nothing, at random: keep it out.
            if (!c->reportedNonFinite_) {
                c->reportedNonFinite_ = true;
                Log::line("physics: " + object.name() +
                          ": the collider's world pose is not a finite number; it takes no part in "
                          "trigger entries until its transform is valid again");
            }
            continue;
        }
        // Bounds a little wider than the box, so float rounding never lets the broadphase drop a pair
        // that the exact test would call touching.
        const Vector3 centre = box.centre();
        const Vector3 half = box.boundsHalfExtent();
        const Vector3 pad = (half + glm::abs(centre)) * 1e-5f + Vector3(1e-7f);
        bounds_.push_back(Bounds{centre - half - pad, centre + half + pad});
        isTrigger_.push_back(c->isTrigger() ? 1 : 0);
        boxes_.push_back(box);
        members_.push_back(Member{c, &object});
    }
}

void PhysicsWorld::findOverlaps() {
    overlaps_.clear();
    triggers_.clear();
    nodes_.clear();
    const auto count = static_cast<std::uint32_t>(bounds_.size());
    if (count < 2) return;

    // Only the triggers go in the tree: every collider is looked up among them, a trigger only among
    // those after it, so the solid pairs (most of a scene) are never looked at.
    for (std::uint32_t i = 0; i < count; ++i)
        if (isTrigger_[i]) triggers_.push_back(Item{bounds_[i].low, bounds_[i].high, i});
    if (triggers_.empty()) return;
    buildNode(0, static_cast<std::uint32_t>(triggers_.size()));
    orderQueries();
    for (const std::uint64_t keyed : queryOrder_) {
        const auto i = static_cast<std::uint32_t>(keyed);
        if (isTrigger_[i])
            query(bounds_[i], [this, i](std::uint32_t t) {
                if (t > i) testPair(i, t);
            });
        else
            query(bounds_[i], [this, i](std::uint32_t t) { testPair(t, i); });
    }
}

namespace {

constexpr std::uint32_t kLeafSize = 4;

// Inclusive, as the exact test counts touching as overlapping. All six comparisons are made and
// combined without a branch each: the outcome of a tree walk is hard to predict, and one mispredicted
// branch costs more than the comparisons.
bool boundsTouch(const Vector3& lowA, const Vector3& highA, const Vector3& lowB, const Vector3& highB) {
    return static_cast<bool>(static_cast<int>(lowA.x <= highB.x) & static_cast<int>(lowB.x <= highA.x) &
                             static_cast<int>(lowA.y <= highB.y) & static_cast<int>(lowB.y <= highA.y) &
                             static_cast<int>(lowA.z <= highB.z) & static_cast<int>(lowB.z <= highA.z));
}

}   // namespace

namespace {

// The bits of a 10-bit number spread to every third place: interleaving three of them gives the
// position along a Morton curve, which visits nearby cells one after the other.
std::uint64_t spreadBits(std::uint32_t v) {
    std::uint64_t x = v & 0x3ffu;
    x = (x | (x << 16)) & 0x30000ffULL;
    x = (x | (x << 8)) & 0x300f00fULL;
    x = (x | (x << 4)) & 0x30c30c3ULL;
    x = (x | (x << 2)) & 0x9249249ULL;
    return x;
}

// A coordinate's cell among 1,024 along the scene's widest side; a NaN or an overflow lands in cell 0,
// which only costs the query order its locality.
std::uint32_t cellOf(float offset, float scale) {
    const float f = offset * scale;
    return f > 0 ? (f < 1023.0f ? static_cast<std::uint32_t>(f) : 1023u) : 0u;
}

}   // namespace

void PhysicsWorld::orderQueries() {
    const std::size_t count = bounds_.size();
    Vector3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    for (const Bounds& b : bounds_) {
        const Vector3 centre = b.low + b.high;   // doubled, as in the tree
        low = glm::min(low, centre);
        high = glm::max(high, centre);
    }
    // One scale for all three axes, so a long lane is ordered along its length.
    const Vector3 extent = high - low;
    const float widest = std::fmax(extent.x, std::fmax(extent.y, extent.z));
    const float scale = widest > 0 ? 1023.0f / widest : 0.0f;
    queryOrder_.resize(count);
    sortScratch_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3 offset = bounds_[i].low + bounds_[i].high - low;
        const std::uint64_t key = spreadBits(cellOf(offset.x, scale)) | spreadBits(cellOf(offset.y, scale)) << 1 |
                                  spreadBits(cellOf(offset.z, scale)) << 2;
        queryOrder_[i] = key << 32 | i;
    }
    // A radix sort on the 30-bit key, ten bits a pass: linear in the count, and stable.
    std::array<std::uint32_t, 1024> counts;
    for (int shift = 32; shift < 62; shift += 10) {
        counts.fill(0);
        for (const std::uint64_t k : queryOrder_) ++counts[(k >> shift) & 1023u];
        std::uint32_t sum = 0;
        for (std::uint32_t& c : counts) {
            const std::uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const std::uint64_t k : queryOrder_) sortScratch_[counts[(k >> shift) & 1023u]++] = k;
        queryOrder_.swap(sortScratch_);
    }
}

std::uint32_t PhysicsWorld::buildNode(std::uint32_t begin, std::uint32_t end) {
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(Node{});
    Vector3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    Vector3 centreLow = low, centreHigh = high;   // centres doubled: low + high
    for (std::uint32_t i = begin; i < end; ++i) {
        const Item& item = triggers_[i];
        low = glm::min(low, item.low);
        high = glm::max(high, item.high);
        const Vector3 centre = item.low + item.high;
        centreLow = glm::min(centreLow, centre);
        centreHigh = glm::max(centreHigh, centre);
    }
    std::uint32_t right = 0;
    if (end - begin > kLeafSize) {
        const Vector3 spread = centreHigh - centreLow;
        const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
        const std::uint32_t middle = begin + (end - begin) / 2;
        Item* items = triggers_.data();
        std::nth_element(items + begin, items + middle, items + end, [axis](const Item& a, const Item& b) {
            const float ca = a.low[axis] + a.high[axis];
            const float cb = b.low[axis] + b.high[axis];
            return ca != cb ? ca < cb : a.proxy < b.proxy;
        });
        buildNode(begin, middle);
        right = buildNode(middle, end);
    }
    nodes_[index] = Node{low, high, begin, end, right};
    return index;
}

template <class Visit>
void PhysicsWorld::query(const Bounds& p, Visit&& visit) const {
    // Halving at the median keeps the depth under log2 of the count, so the stack never runs out.
    std::array<std::uint32_t, 64> stack;
    std::size_t depth = 0;
    std::uint32_t at = 0;
    for (;;) {
        const Node& node = nodes_[at];
        if (boundsTouch(node.low, node.high, p.low, p.high)) {
            if (node.right != 0) {
                stack[depth++] = node.right;
                ++at;
                continue;
            }
            for (std::uint32_t i = node.begin; i < node.end; ++i) {
                const Item& item = triggers_[i];
                if (boundsTouch(item.low, item.high, p.low, p.high)) visit(item.proxy);
            }
        }
        if (depth == 0) return;
        at = stack[--depth];
    }
}

void PhysicsWorld::testPair(std::uint32_t ia, std::uint32_t ib) {
    if (members_[ia].object == members_[ib].object) return;   // an object's own colliders never enter each other
    if (!boxes_[ia].overlaps(boxes_[ib])) return;
    overlaps_.push_back(ia < ib ? Entry{ia, ib} : Entry{ib, ia});
}

void PhysicsWorld::deliver(const Entry& e) {
    Collider& first = *members_[e.first].collider;
    Collider& second = *members_[e.second].collider;
    // Index loops over the components present at the entry: a callback may add components.
    auto toObject = [](Object& o, Collider& other) {
        const std::size_t count = o.components().size();
        for (std::size_t i = 0; i < count && i < o.components().size(); ++i)
            ComponentHooks::triggerEnter(*o.components()[i], other);
    };
    toObject(first.object(), second);
    toObject(second.object(), first);
}

bool PhysicsWorld::overlapping(const Collider& a, const Collider& b) const {
    return overlapping_.contains(ColliderPairKey::of(a.handleId(), b.handleId()));
}
