#include "platform/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_registry.h"

namespace {

// Takes part in this step: on an active object that is not being removed.
bool inPlay(const Component& c) {
    const Object& o = c.object();
    return !o.removalPending() && o.active();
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
    entries_.clear();
    for (const Entry& e : overlaps_) {
        const ColliderPairKey key =
            ColliderPairKey::of(proxies_[e.first].collider->handleId(), proxies_[e.second].collider->handleId());
        if (!overlapping_.contains(key)) entries_.push_back(e);
    }
    overlapping_.clear();
    for (const Entry& e : overlaps_)
        overlapping_.insert(
            ColliderPairKey::of(proxies_[e.first].collider->handleId(), proxies_[e.second].collider->handleId()));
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
    for (Body* b : engine.world().physics().bodies()) {
        if (inPlay(*b)) b->integrate(dt, gravity_);
        // Cleared also for a body out of play, so a force never waits for it to come back.
        b->force_ = Vector3(0);
    }
}

void PhysicsWorld::gatherColliders(Engine& engine) {
    proxies_.clear();
    for (Collider* c : engine.world().physics().colliders()) {
        if (!c->enabled() || !inPlay(*c)) continue;
        const OrientedBox box = c->worldBox();
        if (!box.finite()) {
            // A NaN or infinite pose would overlap everything, or nothing, at random: keep it out.
            if (!c->reportedNonFinite_) {
                c->reportedNonFinite_ = true;
                Log::line("physics: " + c->object().name() +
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
        proxies_.push_back(Proxy{c, &c->object(), box, centre - half - pad, centre + half + pad, c->isTrigger()});
    }
}

void PhysicsWorld::findOverlaps() {
    overlaps_.clear();
    triggers_.clear();
    nodes_.clear();
    if (proxies_.size() < 2) return;

    // Only the triggers go in the tree: every collider is looked up among them, a trigger only among
    // those after it, so the solid pairs (most of a scene) are never looked at.
    for (std::uint32_t i = 0; i < proxies_.size(); ++i)
        if (proxies_[i].trigger) triggers_.push_back(Item{proxies_[i].low, proxies_[i].high, i});
    if (triggers_.empty()) return;
    buildNode(0, static_cast<std::uint32_t>(triggers_.size()));
    for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        if (p.trigger)
            query(p, [this, i](std::uint32_t t) {
                if (t > i) testPair(i, t);
            });
        else
            query(p, [this, i](std::uint32_t t) { testPair(t, i); });
    }
}

namespace {

constexpr std::uint32_t kLeafSize = 4;

// Inclusive, as the exact test counts touching as overlapping.
bool boundsTouch(const Vector3& lowA, const Vector3& highA, const Vector3& lowB, const Vector3& highB) {
    return lowA.x <= highB.x && lowB.x <= highA.x && lowA.y <= highB.y && lowB.y <= highA.y && lowA.z <= highB.z &&
        lowB.z <= highA.z;
}

}   // namespace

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
void PhysicsWorld::query(const Proxy& p, Visit&& visit) const {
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
    const Proxy& a = proxies_[ia];
    const Proxy& b = proxies_[ib];
    if (a.object == b.object) return;   // an object's own colliders never enter each other
    if (!a.box.overlaps(b.box)) return;
    overlaps_.push_back(ia < ib ? Entry{ia, ib} : Entry{ib, ia});
}

void PhysicsWorld::deliver(const Entry& e) {
    Collider& first = *proxies_[e.first].collider;
    Collider& second = *proxies_[e.second].collider;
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
