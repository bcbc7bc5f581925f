// physics_world.h: the engine module that runs physics at the end of every fixed step: it integrates
// the bodies, finds the trigger entries for the new poses, then delivers all of them. One per engine
// (the runner and the test engine add it); a second one added does nothing.
//   Entry: a pair of overlapping colliders, at least one a trigger, on two different objects, that did
//   not overlap at the previous step. A collider takes part while it is switched on, its object is
//   active and not being removed; one that a step finds out of play has ended its pairs silently, so
//   when it comes back a present overlap enters anew. (Switched off and on again between two steps,
//   it was never out of play.)
//   Delivery: in scene order of pairs (by the earlier collider, then the later), each entry goes to every
//   component of the earlier collider's object, switched on or off, then to those of the other. The
//   world holds still meanwhile: pose writes wait until the step's last delivery, and objects spawned
//   in a callback join physics at the next step.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/oriented_box.h"
#include "platform/physics/pair_set.h"

class Body;
class Collider;

class PhysicsWorld : public EngineModule {
public:
    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 g) { gravity_ = g; }      // default (0, -9.81, 0)

    void physicsStep(Engine& engine, float stepSeconds) override;

    // Whether the two colliders overlapped at the last step (trigger pairs only: solid pairs are not kept).
    bool overlapping(const Collider& a, const Collider& b) const;
    std::size_t overlappingPairs() const { return overlapping_.size(); }

    // How colliders find the triggers near them: by default whichever of a grid and a tree did less
    // work in a trial walk of the scene (made again every few seconds of steps); the others keep to
    // one, for tests and measurements. The pairs found are the same.
    enum class Lookup : std::uint8_t { Chosen, Grid, Tree };
    void setLookup(Lookup lookup);

private:
    // Proxy i stands for the registry's collider i (scene order) in this step; one out of play is
    // absent. What each pass reads is kept in an array of its own, so the broadphase walks 24-byte
    // bounds rather than whole records.
    struct Bounds {   // the world axis-aligned bounds, a little wide
        Vector3 low, high;
    };
    struct Member {
        Collider* collider;
        const Object* object;
    };
    struct Item {   // a trigger's bounds, kept beside each other for the tree
        Vector3 low, high;
        std::uint32_t proxy;
    };
    struct Node {   // a box around items [begin, end)
        Vector3 low, high;
        std::uint32_t begin, end;
        std::uint32_t skip;   // the node after this one's subtree; the first child follows the node
        bool leaf;
    };
    struct Entry {
        std::uint32_t first, second;   // proxies, first earlier in scene order
    };

    struct GridItem {   // a trigger filed in the grid
        Vector3 low, high;   // its bounds in this step
        std::uint32_t proxy;
        std::uint32_t cell[3];   // the cell of the low corner it was filed under
    };

    // Each collider keeps the grid items filed near it, for bounds a little wider than its own: while
    // it stays inside those and the grid is kept (every trigger inside its filed bounds), a trigger
    // whose bounds touch the collider's is in the list, so a step tests the list instead of hashing
    // cells. Things move little from one step to the next; one that has left is looked up again.
    static constexpr std::uint32_t kListedMost = 6;
    static constexpr std::uint32_t kLookedUp = 0xffffffffu;   // a count: no list, looked up whole
    struct NearList {
        Bounds wide;
        std::uint32_t grid = 0;   // the grid it was made for: 0 for none
        std::uint32_t count = 0;
        std::array<std::uint32_t, kListedMost> items;   // grid items
    };

    void integrateAndGather(Engine& engine, float dt);
    void gather(const PhysicsMember<Collider>& member, std::uint32_t proxy);
    void findOverlaps(std::uint64_t registryChanges);
    // A dry walk looks up every collider but tests no pair: it only counts the work.
    void findInGrid(std::uint64_t registryChanges, bool dry);
    void findInTree(std::uint64_t registryChanges, bool dry);
    void lookUpInTree(std::uint32_t proxy, bool dry);
    bool gridDoesLess(std::uint64_t registryChanges);
    bool buildGrid();
    bool refreshGrid();
    // Calls visit(k) for each grid item k filed in a cell b reaches, once each (whether their bounds
    // touch is the visitor's to test). False when b spans too many cells.
    template <class Visit>
    bool queryGrid(const Bounds& b, Visit&& visit) const;
    bool listHolds(const NearList& list, const Bounds& b) const;
    bool makeList(std::uint32_t i);   // false when proxy i is to be looked up whole
    void testList(std::uint32_t i, const NearList& list);
    // Proxy i against grid item k: their pair is tested when their bounds touch.
    void testItem(std::uint32_t i, bool trigger, std::uint32_t k);
    void buildTree();
    void orderQueries(std::uint64_t registryChanges);
    bool refitTree();
    void buildNode(std::uint32_t begin, std::uint32_t end);
    template <class Visit>
    void query(const Bounds& b, Visit&& visit) const;   // calls visit(item) for each item b touches
    // Proxy `proxy` (a trigger or not) found near trigger `near`: their pair is tested, a pair of two
    // triggers once, from its earlier side.
    void testFound(std::uint32_t proxy, bool trigger, std::uint32_t near);
    void testPair(std::uint32_t a, std::uint32_t b);
    std::uint32_t boxFor(std::uint32_t proxy);
    void deliver(const Entry& e);

    Vector3 gravity_{0, -9.81f, 0};
    enum Role : std::uint8_t { Absent, Solid, Trigger };
    std::vector<Bounds> bounds_;   // per proxy
    std::vector<Role> role_;
    // The exact test's boxes, made at a proxy's first test in the step (most proxies never get one), so
    // a step does not write a whole box for every collider.
    static constexpr std::uint32_t kNoBox = 0xffffffffu;
    std::vector<std::uint32_t> boxOf_;   // per proxy: its place in boxes_, or kNoBox
    std::vector<OrientedBox> boxes_;
    std::vector<Member> members_;
    // Two ways to find the triggers near a collider; each step uses one, chosen when it is built.
    // A hashed grid of cells a little larger than the largest trigger, so a collider looks at a few
    // cells whatever the scene's size. Each trigger is filed under bounds a little wider than its own,
    // so the grid holds while the triggers move less than that. Where the triggers do not suit a grid
    // (crowded, many to a cell, as when one is much larger than the rest), the tree below serves
    // instead; it also serves the few colliders too large for the grid's cells.
    Lookup lookup_ = Lookup::Chosen;
    bool useGrid_ = false;
    bool preferGrid_ = false;   // what the last trial found
    std::uint64_t trialStep_ = 0;
    mutable std::size_t work_ = 0;   // cells, nodes and candidates looked at: what a trial compares
    std::uint64_t builtAtChange_ = 0;
    unsigned builtAge_ = 0;
    float inverseCell_ = 0;
    std::uint32_t slotMask_ = 0;
    // One bit for each of eight times as many places as there are slots, set where a cell with a trigger
    // hashes to: small enough to stay in the nearest cache, so most lookups, which find an empty cell,
    // end there.
    std::uint32_t occupiedMask_ = 0;
    std::vector<std::uint64_t> occupied_;
    std::vector<GridItem> gridItems_;
    std::vector<Bounds> filedBounds_;   // per grid item: the bounds it was filed under
    std::vector<std::uint32_t> slotStart_;   // per slot of the hash, where its items begin; one more at the end
    std::vector<std::uint32_t> slotItems_;
    std::vector<std::uint64_t> filing_;   // (slot, item) while the grid is made
    std::vector<NearList> near_;   // per proxy
    std::vector<char> again_;      // per proxy: to be looked up after the lists are read
    static constexpr float kNearMargin = 0.1f;   // the widening on each side, in cells
    Vector3 nearMargin_{0};
    std::uint32_t gridsBuilt_ = 0;
    std::uint64_t step_ = 0, treeStep_ = 0;   // steps counted; the step the tree was last made for
    // A bounding-box tree over the triggers, split at the median of the centres along their widest
    // spread, so it stays balanced however the boxes are laid out. While the same triggers stay in play
    // it is kept and only its boxes are made again from the new bounds, for a few steps: the pairs it
    // finds are the same either way, only the walk gets longer as things move from where it was split.
    std::vector<Item> triggers_;   // grouped by leaf
    std::vector<Node> nodes_;   // depth first, the root at 0
    std::vector<std::uint32_t> candidates_;   // the triggers (items) near a group of colliders
    // The proxies in the order they look triggers up: along a curve through space, so consecutive
    // lookups visit nearly the same cells or walk nearly the same way down the tree (its branches
    // predictable, its nodes in cache). Pairs
    // are put in scene order before anything depends on their order.
    // Things move little from one step to the next, so the order is made again only every few steps
    // or when the registry's lists change (which renumbers the proxies).
    std::vector<std::uint64_t> queryOrder_, sortScratch_;   // a space key above each proxy number
    std::uint64_t orderedAtChange_ = 0;
    std::size_t orderedCount_ = 0;
    unsigned orderAge_ = 0;
    std::vector<std::uint32_t> deferred_;   // colliders under a parent, placed after every body moved
    std::vector<Entry> overlaps_;       // this step's trigger pairs
    std::vector<Entry> entries_;        // the new ones among them
    PairSet overlapping_;               // the pairs of the last step
    bool reportedDuplicate_ = false;
};
