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

constexpr std::uint32_t kLeafSize = 16;   // items a leaf of the tree holds at most

// Inclusive, as the exact test counts touching as overlapping. All six comparisons are made and
// combined without a branch each: the outcome of a tree walk is hard to predict, and one mispredicted
// branch costs more than the comparisons.
bool boundsTouch(const Vector3& lowA, const Vector3& highA, const Vector3& lowB, const Vector3& highB) {
    return static_cast<bool>(static_cast<int>(lowA.x <= highB.x) & static_cast<int>(lowB.x <= highA.x) &
                             static_cast<int>(lowA.y <= highB.y) & static_cast<int>(lowB.y <= highA.y) &
                             static_cast<int>(lowA.z <= highB.z) & static_cast<int>(lowB.z <= highA.z));
}

// Whether bounds low..high lie inside outerLow..outerHigh, touching counting as inside; branch-free as above.
bool boundsInside(const Vector3& low, const Vector3& high, const Vector3& outerLow, const Vector3& outerHigh) {
    return static_cast<bool>(static_cast<int>(outerLow.x <= low.x) & static_cast<int>(outerLow.y <= low.y) &
                             static_cast<int>(outerLow.z <= low.z) & static_cast<int>(high.x <= outerHigh.x) &
                             static_cast<int>(high.y <= outerHigh.y) & static_cast<int>(high.z <= outerHigh.z));
}

}   // namespace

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
    integrateAndGather(engine, stepSeconds);
    findOverlaps(engine.world().physics().changes());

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

void PhysicsWorld::integrateAndGather(Engine& engine, float dt) {
    PhysicsRegistry& registry = engine.world().physics();
    const std::vector<PhysicsMember<Body>>& bodies = registry.bodies();
    const std::vector<PhysicsMember<Collider>>& colliders = registry.colliders();
    const std::size_t count = colliders.size();
    bounds_.resize(count);
    role_.assign(count, Absent);
    boxOf_.assign(count, kNoBox);
    boxes_.clear();
    boxes_.reserve(count);   // at most one a proxy: a busier step than the last allocates nothing
    members_.resize(count);
    deferred_.clear();

    // One walk through both lists in scene order, so each object is read from memory once: its bodies
    // move it, then its colliders take its new pose. A body only moves its own object, so a top-level
    // object's pose is final once its own bodies have run; a collider under a parent waits until every
    // body has moved, as the parent may have one further on.
    auto integrate = [&](const PhysicsMember<Body>& member) {
        Body& b = *member.component;
        if (inPlay(*member.object)) b.integrate(dt, gravity_);
        // Cleared also for a body out of play, so a force never waits for it to come back.
        b.force_ = Vector3(0);
    };
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        readAhead<Collider, BoxCollider>(colliders, i);
        const PhysicsMember<Collider>& member = colliders[i];
        for (; next < bodies.size() && bodies[next].order <= member.order; ++next) {
            readAhead<Body, Body>(bodies, next);
            integrate(bodies[next]);
        }
        if (member.object->transform().parent())
            deferred_.push_back(static_cast<std::uint32_t>(i));
        else
            gather(member, static_cast<std::uint32_t>(i));
    }
    for (; next < bodies.size(); ++next) {
        readAhead<Body, Body>(bodies, next);
        integrate(bodies[next]);
    }
    for (const std::uint32_t i : deferred_) gather(colliders[i], i);
}

void PhysicsWorld::gather(const PhysicsMember<Collider>& member, std::uint32_t proxy) {
    Collider* c = member.component;
    const Object& object = *member.object;
    if (!c->enabled() || !inPlay(object)) return;
    const OrientedBox box = c->worldBox();
    if (!box.finite()) {
        // A NaN or infinite pose would overlap everything, or nothing, at random: keep it out.
        if (!c->reportedNonFinite_) {
            c->reportedNonFinite_ = true;
            Log::line("physics: " + object.name() +
                      ": the collider's world pose is not a finite number; it takes no part in "
                      "trigger entries until its transform is valid again");
        }
        return;
    }
    // Bounds a little wider than the box, so float rounding never lets the broadphase drop a pair
    // that the exact test would call touching.
    const Vector3 centre = box.centre();
    const Vector3 half = box.boundsHalfExtent();
    const Vector3 pad = (half + glm::abs(centre)) * 1e-5f + Vector3(1e-7f);
    bounds_[proxy] = Bounds{centre - half - pad, centre + half + pad};
    role_[proxy] = c->isTrigger() ? Trigger : Solid;
    members_[proxy] = Member{c, &object};
}

void PhysicsWorld::findOverlaps(std::uint64_t registryChanges) {
    overlaps_.clear();
    ++step_;
    // What was built is kept while the registry's lists stay the same, for a few steps, and while it
    // still holds every trigger where it is now. Only the triggers are filed: every collider is looked
    // up among them, a trigger only among those after it, so the solid pairs (most of a scene) are
    // never looked at.
    constexpr unsigned kRebuildSteps = 16;
    bool keep = registryChanges == builtAtChange_ && ++builtAge_ < kRebuildSteps;
    if (keep) keep = useGrid_ ? refreshGrid() : refitTree();
    if (keep && !useGrid_) treeStep_ = step_;
    if (!keep) {
        builtAtChange_ = registryChanges;
        builtAge_ = 0;
        // Which of the two does less work depends on the layout (the grid on wide open scenes, the
        // tree where things line up or crowd), so every so often both are made and walked without
        // testing anything, and the one that did less serves until the next such trial.
        constexpr std::uint64_t kTrialSteps = 256;
        if (lookup_ == Lookup::Chosen && (trialStep_ == 0 || step_ - trialStep_ >= kTrialSteps)) {
            trialStep_ = step_;
            preferGrid_ = gridDoesLess(registryChanges);
            useGrid_ = preferGrid_;
        } else {
            // A grid that does not suit the triggers gives way to the tree even when asked for.
            const bool grid = lookup_ == Lookup::Grid || (lookup_ == Lookup::Chosen && preferGrid_);
            useGrid_ = grid && buildGrid();
            if (!useGrid_) {
                buildTree();
                treeStep_ = step_;
            }
        }
    }
    if (useGrid_)
        findInGrid(registryChanges, false);
    else
        findInTree(registryChanges, false);
}

void PhysicsWorld::setLookup(Lookup lookup) {
    lookup_ = lookup;
    trialStep_ = 0;
    builtAtChange_ = std::numeric_limits<std::uint64_t>::max();   // made again at the next step
}

bool PhysicsWorld::gridDoesLess(std::uint64_t registryChanges) {
    buildTree();
    treeStep_ = step_;
    if (!buildGrid()) return false;
    work_ = 0;
    findInGrid(registryChanges, true);
    const std::size_t inGrid = work_;
    work_ = 0;
    findInTree(registryChanges, true);
    // A unit of the grid's work costs about twice one of the tree's: each cell is hashed and looked up,
    // where the tree's candidates are tested for a whole group at once.
    return 2 * inGrid < work_;
}

void PhysicsWorld::findInGrid(std::uint64_t registryChanges, bool dry) {
    orderQueries(registryChanges);
    auto lookUp = [this, dry](std::uint32_t i, bool trigger) {
        const Bounds& b = bounds_[i];
        const bool filed = dry ? queryGrid(b, [](std::uint32_t) {})
                               : queryGrid(b, [this, i, trigger](std::uint32_t k) { testItem(i, trigger, k); });
        if (!filed) lookUpInTree(i, dry);
    };
    if (dry) {
        // A trial's dry walk counts what a lookup of every collider costs, so it keeps to the cells.
        for (const std::uint64_t key : queryOrder_) {
            const auto i = static_cast<std::uint32_t>(key);
            if (role_[i] != Absent) lookUp(i, role_[i] == Trigger);
        }
        return;
    }
    // Most colliders are still inside the bounds of their lists: those are read straight through, in
    // proxy order. The rest make their lists again, or are looked up, in the order along space.
    const auto count = static_cast<std::uint32_t>(bounds_.size());
    if (near_.size() < count) near_.resize(count);
    again_.assign(count, 0);
    std::size_t again = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (role_[i] == Absent) continue;
        const NearList& list = near_[i];
        if (!listHolds(list, bounds_[i])) {
            again_[i] = 1;
            ++again;
            continue;
        }
        testList(i, list);
    }
    if (again == 0) return;   // the order along space is walked only for those
    for (const std::uint64_t key : queryOrder_) {
        const auto i = static_cast<std::uint32_t>(key);
        if (!again_[i]) continue;
        if (makeList(i))
            testList(i, near_[i]);
        else
            lookUp(i, role_[i] == Trigger);
    }
}

bool PhysicsWorld::listHolds(const NearList& list, const Bounds& b) const {
    // A list holds while its grid is kept: every trigger then lies inside the bounds it was filed
    // under, so one that touches bounds inside `wide` has filed bounds that touch `wide`, and those are
    // all listed.
    return boundsInside(b.low, b.high, list.wide.low, list.wide.high) && list.grid == gridsBuilt_ &&
        list.count <= kListedMost;
}

bool PhysicsWorld::makeList(std::uint32_t i) {
    NearList& list = near_[i];
    if (list.grid == gridsBuilt_ && list.count == kLookedUp) return false;
    const Bounds& b = bounds_[i];
    const Bounds wide{b.low - nearMargin_, b.high + nearMargin_};
    std::uint32_t count = 0;
    const bool filed = queryGrid(wide, [this, &wide, &list, &count](std::uint32_t k) {
        const Bounds& f = filedBounds_[k];
        if (!boundsTouch(f.low, f.high, wide.low, wide.high)) return;
        if (count < kListedMost) list.items[count] = k;
        ++count;
    });
    list.grid = gridsBuilt_;
    // One with too many triggers near, or too wide for the cells, is looked up whole while this grid stands.
    list.count = filed && count <= kListedMost ? count : kLookedUp;
    list.wide = wide;
    return list.count != kLookedUp;
}

void PhysicsWorld::testList(std::uint32_t i, const NearList& list) {
    const bool trigger = role_[i] == Trigger;
    for (std::uint32_t k = 0; k < list.count; ++k) testItem(i, trigger, list.items[k]);
}

void PhysicsWorld::testItem(std::uint32_t i, bool trigger, std::uint32_t k) {
    const GridItem& item = gridItems_[k];
    const Bounds& b = bounds_[i];
    if (boundsTouch(item.low, item.high, b.low, b.high)) testFound(i, trigger, item.proxy);
}

void PhysicsWorld::lookUpInTree(std::uint32_t proxy, bool dry) {
    // Made for this step at the first collider that needs it.
    if (treeStep_ != step_) {
        buildTree();
        treeStep_ = step_;
    }
    const bool trigger = role_[proxy] == Trigger;
    query(bounds_[proxy], [this, proxy, trigger, dry](std::uint32_t item) {
        if (!dry) testFound(proxy, trigger, triggers_[item].proxy);
    });
}

void PhysicsWorld::findInTree(std::uint64_t registryChanges, bool dry) {
    if (triggers_.empty()) return;
    orderQueries(registryChanges);
    // Neighbours in the order go down the tree together: a few of them walk it once with the box
    // around them all, and each then tests only the triggers that box touched. Every pair whose bounds
    // touch is still found, as each collider's bounds lie inside its group's box.
    constexpr std::size_t kGroup = 8;
    std::size_t work = 0;
    for (std::size_t start = 0; start < queryOrder_.size(); start += kGroup) {
        const std::size_t end = std::min(start + kGroup, queryOrder_.size());
        Bounds group{Vector3(std::numeric_limits<float>::infinity()), Vector3(-std::numeric_limits<float>::infinity())};
        for (std::size_t k = start; k < end; ++k) {
            const auto i = static_cast<std::uint32_t>(queryOrder_[k]);
            if (role_[i] == Absent) continue;   // out of play since the order was made
            group.low = glm::min(group.low, bounds_[i].low);
            group.high = glm::max(group.high, bounds_[i].high);
        }
        candidates_.clear();
        query(group, [this](std::uint32_t item) { candidates_.push_back(item); });
        if (candidates_.empty()) continue;
        work += (end - start) * candidates_.size();
        if (dry) continue;
        for (std::size_t k = start; k < end; ++k) {
            const auto i = static_cast<std::uint32_t>(queryOrder_[k]);
            if (role_[i] == Absent) continue;
            const Bounds& b = bounds_[i];
            const bool trigger = role_[i] == Trigger;
            for (const std::uint32_t c : candidates_) {
                const Item& item = triggers_[c];
                if (boundsTouch(item.low, item.high, b.low, b.high)) testFound(i, trigger, item.proxy);
            }
        }
    }
    work_ += work;
}

namespace {

// The grid's cells: a trigger is filed under every cell its bounds reach, at most three along each
// axis (a trigger is at most a cell wide, so it reaches two, three where rounding falls badly). A
// collider that reaches more is looked up in the tree.
constexpr std::uint32_t kMostCellsAcross = 3;
constexpr std::size_t kMostCells = 27;
// A grid whose hash slots hold more than this many triggers on average (weighted by the triggers) is
// crowded: a lookup would test most of a slot's triggers for nothing, and the tree does better.
constexpr std::size_t kCrowded = 16;

struct Cell {
    std::uint32_t x, y, z;
};

// Cells are counted from a million cells below the origin, so every number is positive and rounding
// down is a plain conversion; beyond a million cells either way, boxes share the last cell, which
// costs only lookups, never a pair: the cells keep the order of the coordinates.
std::uint32_t gridIndex(float v, float inverseCell) {
    constexpr float kOffset = 1048576.0f;
    float f = v * inverseCell + kOffset;   // never NaN: both are finite, or the product is infinite
    f = f > 0.0f ? f : 0.0f;   // written so, each is one min or max instruction, without a branch
    f = f < 2 * kOffset ? f : 2 * kOffset;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(f));
}

inline Cell gridCell(const Vector3& v, float inverseCell) {
    return Cell{gridIndex(v.x, inverseCell), gridIndex(v.y, inverseCell), gridIndex(v.z, inverseCell)};
}

bool fewCells(const Cell& low, const Cell& high) {
    return high.x - low.x < kMostCellsAcross && high.y - low.y < kMostCellsAcross && high.z - low.z < kMostCellsAcross;
}

// A hash of the cell, in three parts that are combined with ^: each loop over one axis works out its
// own part once.
constexpr std::uint32_t kHashX = 0x9e3779b1u, kHashY = 0x85ebca77u, kHashZ = 0xc2b2ae3du;
std::uint32_t finishHash(std::uint32_t h) { return h ^ (h >> 15); }

}   // namespace

bool PhysicsWorld::buildGrid() {
    ++gridsBuilt_;   // the lists made for the last grid no longer hold
    if (gridsBuilt_ == 0) {
        gridsBuilt_ = 1;
        for (NearList& list : near_) list.grid = 0;
    }
    gridItems_.clear();
    filedBounds_.clear();
    float widest = 0;
    for (std::uint32_t i = 0; i < bounds_.size(); ++i) {
        if (role_[i] != Trigger) continue;
        const Vector3 size = bounds_[i].high - bounds_[i].low;
        widest = std::fmax(widest, std::fmax(size.x, std::fmax(size.y, size.z)));
        gridItems_.push_back(GridItem{bounds_[i].low, bounds_[i].high, i, {0, 0, 0}});
    }
    if (gridItems_.empty()) return false;
    // Cells a quarter wider than the widest trigger, which is filed under bounds a tenth of a cell wider
    // on each side: still at most a cell across.
    const float cell = widest * 1.25f;
    inverseCell_ = 1.0f / cell;
    if (!(inverseCell_ > 0) || !std::isfinite(inverseCell_)) return false;
    const float margin = cell * 0.1f;
    nearMargin_ = Vector3(cell * kNearMargin);
    std::size_t filings = 0;
    for (GridItem& item : gridItems_) {
        const Bounds filed{item.low - margin, item.high + margin};
        filedBounds_.push_back(filed);
        const Cell low = gridCell(filed.low, inverseCell_), high = gridCell(filed.high, inverseCell_);
        if (!fewCells(low, high)) return false;
        filings += std::size_t{high.x - low.x + 1} * (high.y - low.y + 1) * (high.z - low.z + 1);
        item.cell[0] = low.x;
        item.cell[1] = low.y;
        item.cell[2] = low.z;
    }
    // Twice as many slots as filings, so few cells share a slot.
    std::size_t slots = 64;
    while (slots < 2 * filings) slots *= 2;
    slotMask_ = static_cast<std::uint32_t>(slots - 1);
    occupiedMask_ = static_cast<std::uint32_t>(slots * 8 - 1);
    occupied_.assign(slots * 8 / 64, 0);
    filing_.clear();
    for (std::uint32_t k = 0; k < gridItems_.size(); ++k) {
        const Bounds& filed = filedBounds_[k];
        const Cell low = gridCell(filed.low, inverseCell_), high = gridCell(filed.high, inverseCell_);
        // A trigger goes into a slot once, even where two of its cells share that slot.
        std::array<std::uint32_t, kMostCells> used{};
        std::size_t usedCount = 0;
        for (std::uint32_t z = low.z; z <= high.z; ++z)
            for (std::uint32_t y = low.y; y <= high.y; ++y)
                for (std::uint32_t x = low.x; x <= high.x; ++x) {
                    const std::uint32_t hash = finishHash(x * kHashX ^ y * kHashY ^ z * kHashZ);
                    occupied_[(hash & occupiedMask_) >> 6] |= std::uint64_t{1} << (hash & 63u);
                    const std::uint32_t slot = hash & slotMask_;
                    if (std::find(used.begin(), used.begin() + static_cast<std::ptrdiff_t>(usedCount), slot) !=
                        used.begin() + static_cast<std::ptrdiff_t>(usedCount))
                        continue;
                    used[usedCount++] = slot;
                    filing_.push_back(std::uint64_t{slot} << 32 | k);
                }
    }
    // A counting sort by slot: slotStart_[s + 1] counts slot s, then the running sums give each slot's
    // start, and filing moves each start to the next slot's, which the shift at the end puts back.
    slotStart_.assign(slots + 1, 0);
    for (const std::uint64_t f : filing_) ++slotStart_[(f >> 32) + 1];
    std::size_t crowding = 0;
    for (const std::uint32_t c : slotStart_) crowding += std::size_t{c} * c;
    if (crowding > kCrowded * filing_.size()) return false;
    for (std::size_t s = 1; s <= slots; ++s) slotStart_[s] += slotStart_[s - 1];
    slotItems_.resize(filing_.size());
    for (const std::uint64_t f : filing_) slotItems_[slotStart_[f >> 32]++] = static_cast<std::uint32_t>(f);
    std::copy_backward(slotStart_.begin(), slotStart_.end() - 1, slotStart_.end());
    slotStart_[0] = 0;
    return true;
}

bool PhysicsWorld::refreshGrid() {
    // Only for the same triggers, each still inside the bounds it was filed under.
    std::size_t inPlay = 0;
    for (const Role r : role_) inPlay += r == Trigger ? 1 : 0;
    if (inPlay != gridItems_.size()) return false;
    for (std::size_t k = 0; k < gridItems_.size(); ++k) {
        GridItem& item = gridItems_[k];
        if (role_[item.proxy] != Trigger) return false;
        const Bounds& now = bounds_[item.proxy];
        const Bounds& filed = filedBounds_[k];
        if (!boundsInside(now.low, now.high, filed.low, filed.high)) return false;
        item.low = now.low;
        item.high = now.high;
    }
    return true;
}

template <class Visit>
bool PhysicsWorld::queryGrid(const Bounds& b, Visit&& visit) const {
    const Cell low = gridCell(b.low, inverseCell_), high = gridCell(b.high, inverseCell_);
    if (!fewCells(low, high)) return false;
    const std::uint32_t* starts = slotStart_.data();
    const std::uint32_t* items = slotItems_.data();
    const GridItem* grid = gridItems_.data();
    const std::uint64_t* occupied = occupied_.data();
    std::size_t work = 0;
    for (std::uint32_t z = low.z; z <= high.z; ++z)
        for (std::uint32_t y = low.y; y <= high.y; ++y) {
            const std::uint32_t hashYZ = y * kHashY ^ z * kHashZ;
            for (std::uint32_t x = low.x; x <= high.x; ++x) {
                const std::uint32_t hash = finishHash(x * kHashX ^ hashYZ);
                ++work;
                if (!(occupied[(hash & occupiedMask_) >> 6] >> (hash & 63u) & 1u)) continue;
                const std::uint32_t slot = hash & slotMask_;
                work += starts[slot + 1] - starts[slot];
                for (std::uint32_t e = starts[slot]; e < starts[slot + 1]; ++e) {
                    const GridItem& item = grid[items[e]];
                    // A pair whose bounds touch shares more than one cell, and some triggers in the slot
                    // belong to other cells: the pair is taken only in the cell of the low corner of
                    // where the two overlap (as filed), which both reach.
                    const bool here = static_cast<bool>(static_cast<int>(std::max(low.x, item.cell[0]) == x) &
                                                        static_cast<int>(std::max(low.y, item.cell[1]) == y) &
                                                        static_cast<int>(std::max(low.z, item.cell[2]) == z));
                    if (here) visit(items[e]);
                }
            }
        }
    work_ += work;
    return true;
}

void PhysicsWorld::buildTree() {
    triggers_.clear();
    nodes_.clear();
    for (std::uint32_t i = 0; i < bounds_.size(); ++i)
        if (role_[i] == Trigger) triggers_.push_back(Item{bounds_[i].low, bounds_[i].high, i});
    if (!triggers_.empty()) buildNode(0, static_cast<std::uint32_t>(triggers_.size()));
    candidates_.reserve(triggers_.size());   // a group's candidates are distinct items
}

bool PhysicsWorld::refitTree() {
    // Only for the same triggers: as many as when it was built, each still a trigger in play.
    std::size_t inPlay = 0;
    for (const Role r : role_) inPlay += r == Trigger ? 1 : 0;
    if (inPlay != triggers_.size()) return false;
    for (Item& item : triggers_) {
        if (role_[item.proxy] != Trigger) return false;
        item.low = bounds_[item.proxy].low;
        item.high = bounds_[item.proxy].high;
    }
    // Children follow their parent, so going backwards every node finds its children done.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        Node& node = nodes_[i];
        if (node.leaf) {
            node.low = triggers_[node.begin].low;
            node.high = triggers_[node.begin].high;
            for (std::uint32_t k = node.begin + 1; k < node.end; ++k) {
                node.low = glm::min(node.low, triggers_[k].low);
                node.high = glm::max(node.high, triggers_[k].high);
            }
        } else {
            const Node& first = nodes_[i + 1];
            const Node& second = nodes_[first.skip];
            node.low = glm::min(first.low, second.low);
            node.high = glm::max(first.high, second.high);
        }
    }
    return true;
}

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

void PhysicsWorld::orderQueries(std::uint64_t registryChanges) {
    const std::size_t count = bounds_.size();
    // Every proxy is in the order, out of play or not, so a kept order still holds each proxy of a
    // later step exactly once while the registry's numbering stays the same.
    constexpr unsigned kOrderSteps = 16;
    if (registryChanges == orderedAtChange_ && count == orderedCount_ && ++orderAge_ < kOrderSteps &&
        queryOrder_.size() == count)
        return;
    orderedAtChange_ = registryChanges;
    orderedCount_ = count;
    orderAge_ = 0;
    Vector3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    for (std::size_t i = 0; i < count; ++i) {
        if (role_[i] == Absent) continue;
        const Vector3 centre = bounds_[i].low + bounds_[i].high;   // doubled, as in the tree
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
        std::uint64_t key = 0;
        if (role_[i] != Absent) {
            const Vector3 offset = bounds_[i].low + bounds_[i].high - low;
            key = spreadBits(cellOf(offset.x, scale)) | spreadBits(cellOf(offset.y, scale)) << 1 |
                spreadBits(cellOf(offset.z, scale)) << 2;
        }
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

void PhysicsWorld::buildNode(std::uint32_t begin, std::uint32_t end) {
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
    const bool leaf = end - begin <= kLeafSize;
    if (!leaf) {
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
        buildNode(middle, end);
    }
    nodes_[index] = Node{low, high, begin, end, static_cast<std::uint32_t>(nodes_.size()), leaf};
}

template <class Visit>
void PhysicsWorld::query(const Bounds& p, Visit&& visit) const {
    // Nodes in depth-first order, each with the place where its subtree ends: a node that touches goes
    // on to its first child, one that misses (or a leaf, once its items are tested) skips its subtree.
    // No stack is needed.
    const Node* nodes = nodes_.data();
    const auto count = static_cast<std::uint32_t>(nodes_.size());
    std::uint32_t at = 0;
    std::size_t work = 0;
    while (at < count) {
        const Node& node = nodes[at];
        const bool touch = boundsTouch(node.low, node.high, p.low, p.high);
        ++work;
        if (touch && node.leaf) {
            work += node.end - node.begin;
            for (std::uint32_t i = node.begin; i < node.end; ++i) {
                const Item& item = triggers_[i];
                if (boundsTouch(item.low, item.high, p.low, p.high)) visit(i);
            }
        }
        at = touch && !node.leaf ? at + 1 : node.skip;
    }
    work_ += work;
}

void PhysicsWorld::testFound(std::uint32_t proxy, bool trigger, std::uint32_t near) {
    // A trigger pair is tested from its earlier side only.
    if (!trigger)
        testPair(near, proxy);
    else if (near > proxy)
        testPair(proxy, near);
}

void PhysicsWorld::testPair(std::uint32_t ia, std::uint32_t ib) {
    if (members_[ia].object == members_[ib].object) return;   // an object's own colliders never enter each other
    const std::uint32_t a = boxFor(ia), b = boxFor(ib);
    if (!boxes_[a].overlaps(boxes_[b])) return;
    overlaps_.push_back(ia < ib ? Entry{ia, ib} : Entry{ib, ia});
}

std::uint32_t PhysicsWorld::boxFor(std::uint32_t proxy) {
    // Made again from the collider as gathering made it: nothing has moved since.
    if (boxOf_[proxy] == kNoBox) {
        boxOf_[proxy] = static_cast<std::uint32_t>(boxes_.size());
        boxes_.push_back(members_[proxy].collider->worldBox());
    }
    return boxOf_[proxy];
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
