#include "platform/physics/physics_world.h"

#include <algorithm>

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
    solids_.clear();
    const std::size_t n = proxies_.size();
    if (n < 2) return;

    // Sweep along the axis on which the boxes are spread widest, so boxes lined up in one lane (the
    // notes share x and y and differ in z) do not all overlap on the sweep axis.
    Vector3 mean(0), meanSquare(0);
    for (const Proxy& p : proxies_) {
        const Vector3 c = (p.low + p.high) * 0.5f;
        mean += c;
        meanSquare += c * c;
    }
    mean /= static_cast<float>(n);
    const Vector3 variance = meanSquare / static_cast<float>(n) - mean * mean;
    const int axis = variance.x >= variance.y && variance.x >= variance.z ? 0 : variance.y >= variance.z ? 1 : 2;
    otherAxes_[0] = (axis + 1) % 3;
    otherAxes_[1] = (axis + 2) % 3;

    // Triggers and solids are swept as two lists, so the solid pairs (most of a scene) are never
    // looked at: the cost is the sort and the pairs that involve a trigger.
    for (std::uint32_t i = 0; i < n; ++i) {
        const Extent e{proxies_[i].low[axis], proxies_[i].high[axis], i};
        (proxies_[i].trigger ? triggers_ : solids_).push_back(e);
    }
    auto byLow = [](const Extent& a, const Extent& b) { return a.low != b.low ? a.low < b.low : a.proxy < b.proxy; };
    std::sort(triggers_.begin(), triggers_.end(), byLow);
    std::sort(solids_.begin(), solids_.end(), byLow);
    const std::size_t nt = triggers_.size(), ns = solids_.size();

    for (std::size_t i = 0; i < nt; ++i)
        for (std::size_t j = i + 1; j < nt && triggers_[j].low <= triggers_[i].high; ++j)
            testPair(triggers_[i].proxy, triggers_[j].proxy);
    // A trigger and a solid overlap on the axis when one starts inside the other: the solids that start
    // inside a trigger (or with it), then the triggers that start inside a solid.
    std::size_t from = 0;
    for (const Extent& t : triggers_) {
        while (from < ns && solids_[from].low < t.low) ++from;
        for (std::size_t k = from; k < ns && solids_[k].low <= t.high; ++k) testPair(t.proxy, solids_[k].proxy);
    }
    from = 0;
    for (const Extent& s : solids_) {
        while (from < nt && triggers_[from].low <= s.low) ++from;
        for (std::size_t k = from; k < nt && triggers_[k].low <= s.high; ++k) testPair(triggers_[k].proxy, s.proxy);
    }
}

void PhysicsWorld::testPair(std::uint32_t ia, std::uint32_t ib) {
    const Proxy& a = proxies_[ia];
    const Proxy& b = proxies_[ib];
    if (a.object == b.object) return;   // an object's own colliders never enter each other
    for (int axis : otherAxes_)
        if (a.low[axis] > b.high[axis] || b.low[axis] > a.high[axis]) return;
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
