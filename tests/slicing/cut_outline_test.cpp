// Each outline step of the fast cut gives the list its plain, step-by-step form gives, on point lists
// built to have exact ties, collinear runs and points within sqrt(delta) of each other.
#include <gtest/gtest.h>

#include <random>

#include "reference_cut.h"
#include "slicing/cut_delta.h"
#include "slicing/cut_outline.h"

namespace {

struct Lists {
    std::vector<Vector3> positions;
    OutlineIds ids;
    ReferencePoints reference;   // the same points, each carrying its id in normal.x
};

Lists randomList(std::mt19937& random, std::size_t count) {
    Lists l;
    std::uniform_int_distribution<int> cell(-2, 2);
    for (std::size_t i = 0; i < count; ++i) {
        Vector3 p;
        if (!l.positions.empty() && random() % 4 == 0) {
            // Again, or within about sqrt(delta) of an earlier point.
            p = l.positions[random() % l.positions.size()];
            if (random() % 2) p.x += std::uniform_real_distribution<float>(-4e-5f, 4e-5f)(random);
        } else {
            p = Vector3(0.5f * static_cast<float>(cell(random)), 0.5f * static_cast<float>(cell(random)),
                        random() % 3 ? 0.0f : 0.5f * static_cast<float>(cell(random)));
        }
        l.positions.push_back(p);
        l.ids.push_back(static_cast<std::int32_t>(i));
        l.reference.add(DVector3(p), Vector3(static_cast<float>(i), 0, 0), Vector2(0));
    }
    return l;
}

OutlineIds idsOf(const ReferencePoints& r) {
    OutlineIds ids;
    for (const Vector3& n : r.normal) ids.push_back(static_cast<std::int32_t>(n.x));
    return ids;
}

// The small-set steps on the set as triangles, for an edge list that runs corner to corner within each
// triangle: the same answer and the same list as on the edges (the edges themselves when refused).
void expectTheTriangleFormAgrees(const Lists& l, const OutlineIds& given, int expected, bool fast,
                                 const OutlineIds& out, OutlineScratch& scratch, int label) {
    const std::size_t n = given.size() / 2;
    if (n % 3 != 0) return;
    std::vector<std::int32_t> tri, set;
    for (std::size_t t = 0; t < n; t += 3) {
        const std::int32_t* e = given.data() + 2 * t;
        if (e[1] != e[2] || e[3] != e[4] || e[5] != e[0]) return;
        // Stored in reverse, so that the set names its triangles out of storage order.
        tri.insert(tri.begin(), {e[0], e[2], e[4]});
        set.push_back(static_cast<std::int32_t>(n / 3 - 1 - t / 3));
    }
    OutlineIds edges = {7, 7, 7};   // whatever the caller's list held before
    ASSERT_EQ(smallSetOutline(l.positions.data(), tri.data(), set.data(), set.size(), expected, edges, scratch), fast)
        << "case " << label;
    ASSERT_EQ(edges, fast ? out : given) << "case " << label;
}

class OutlineStep : public ::testing::TestWithParam<std::size_t> {
protected:
    OutlineScratch scratch;
    std::mt19937 random{17};
    std::size_t lengthUpTo(std::size_t most) { return 2 * (1 + random() % (most / 2)); }
};

TEST_P(OutlineStep, InteriorEdgeRemovalMatchesThePlainSteps) {
    for (int i = 0; i < 3000; ++i) {
        Lists l = randomList(random, lengthUpTo(80));
        const int fast = removeInteriorEdges(l.positions.data(), l.ids, scratch, GetParam());
        const std::size_t plain = referenceRemoveInterior(l.reference);
        ASSERT_EQ(static_cast<std::size_t>(fast), plain) << "case " << i;
        ASSERT_EQ(l.ids, idsOf(l.reference)) << "case " << i;
    }
}

TEST_P(OutlineStep, SegmentMergingMatchesThePlainSteps) {
    for (int i = 0; i < 3000; ++i) {
        Lists l = randomList(random, lengthUpTo(80));
        mergeParallelSegments(l.positions.data(), l.ids, scratch, GetParam());
        referenceMerge(l.reference);
        ASSERT_EQ(l.ids, idsOf(l.reference)) << "case " << i;
    }
}

TEST_P(OutlineStep, BothDuplicateRulesMatchThePlainSteps) {
    for (int i = 0; i < 3000; ++i) {
        Lists l = randomList(random, 1 + random() % 80);
        Lists skipping = l;
        removeClosePoints(l.positions.data(), l.ids, scratch, GetParam());
        referenceRemoveClose(l.reference);
        ASSERT_EQ(l.ids, idsOf(l.reference)) << "case " << i;
        removeClosePointsSkipping(skipping.positions.data(), skipping.ids, scratch, GetParam());
        referenceRemoveCloseSkipping(skipping.reference);
        ASSERT_EQ(skipping.ids, idsOf(skipping.reference)) << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(PairwiseOrByGrid, OutlineStep, ::testing::Values(std::size_t{24}, std::size_t{0}));

// Edge lists of a set: the edges of up to ten triangles over a few lattice points (shared and reversed
// edges, collinear runs), two triangles over four points sharing an edge (the commonest set: a split
// face's quad, in every order of corners, the shared edge reversed or not), or any pairs of up to 64
// points (the path's largest list).
// A triangle's three edges, corner to corner from corner `turn` on, into both lists.
void addTriangle(Lists& l, const std::int32_t* corner, std::size_t turn) {
    for (std::size_t j = 0; j < 3; ++j)
        for (const std::int32_t id : {corner[(j + turn) % 3], corner[(j + 1 + turn) % 3]}) {
            l.ids.push_back(id);
            l.reference.add(DVector3(l.positions[id]), Vector3(static_cast<float>(id), 0, 0), Vector2(0));
        }
}

Lists randomEdges(std::mt19937& random) {
    if (random() % 4 == 0) return randomList(random, 2 * (1 + random() % smallOutlineMost));
    const bool quad = random() % 3 == 0;
    const Lists points = randomList(random, quad ? 4 : 3 + random() % 10);
    Lists l;
    l.positions = points.positions;
    const std::size_t triangles = quad ? 2 : 1 + random() % 10;
    for (std::size_t t = 0; t < triangles; ++t) {
        std::int32_t corner[3];
        for (std::int32_t& c : corner) c = static_cast<std::int32_t>(random() % points.positions.size());
        if (quad) {
            // The second triangle runs along the first one's edge 2-0 the other way, or the same way.
            static constexpr std::int32_t shapes[3][3] = {{0, 1, 2}, {0, 2, 3}, {2, 0, 3}};
            const std::int32_t* shape = shapes[t == 0 ? 0 : 1 + random() % 2];
            const std::size_t turn = random() % 3;
            for (std::size_t j = 0; j < 3; ++j) corner[j] = shape[(j + turn) % 3];
        }
        addTriangle(l, corner, 0);
    }
    return l;
}

TEST(OutlineSmallSet, TheThreeStepsAtOnceMatchThePlainStepsOneAfterTheOther) {
    OutlineScratch scratch;
    std::mt19937 random(23);
    int merged = 0, refused = 0;
    for (int i = 0; i < 20000; ++i) {
        Lists l = randomEdges(random);
        const OutlineIds given = l.ids;
        const std::size_t before = l.reference.size();
        const int plain = static_cast<int>(referenceRemoveInterior(l.reference));
        // Now and then the caller expects another number of interior pairs: refused, the list untouched.
        const int expected = random() % 4 == 0 ? plain + 1 : plain;
        const bool fast = smallSetOutline(l.positions.data(), l.ids, expected, scratch);
        ASSERT_EQ(fast, expected == plain) << "case " << i;
        expectTheTriangleFormAgrees(l, given, expected, fast, l.ids, scratch, i);
        if (!fast) {
            ASSERT_EQ(l.ids, given) << "case " << i;
            ++refused;
            continue;
        }
        const std::size_t segments = l.reference.size();
        referenceMerge(l.reference);
        merged += l.reference.size() < segments;
        referenceRemoveCloseSkipping(l.reference);
        ASSERT_EQ(l.ids, idsOf(l.reference)) << "case " << i << " of " << before / 2 << " edges";
    }
    // The lists do reach merges and refusals.
    EXPECT_GT(merged, 500);
    EXPECT_GT(refused, 500);
}

// The two three-triangle sets of a split face, as the cut makes them: the face A B C D with its diagonal
// A-C, cut across so that A and D lie on one side; each triangle gives its small triangle on its lone
// corner's side and a quad on the other, the diagonal's split point M twice (once per triangle). The
// face lies in a random plane; M sits on the cut line (its segments merge) or off it (they do not); the
// second M is the first one's id, another id at the same position, or a point within sqrt(delta) of it.
enum class SecondSplitPoint { sameId, samePosition, close };

Lists cutFaceSet(std::mt19937& random, bool cornerSide, bool onLine, SecondSplitPoint second, const int order[3],
                 const int turn[3]) {
    std::uniform_real_distribution<float> unit(-1, 1);
    const Vector3 origin(unit(random), unit(random), unit(random));
    const Vector3 u(unit(random), unit(random), unit(random)), v(unit(random), unit(random), unit(random));
    auto point = [&](float x, float y) { return origin + u * x + v * y; };
    const float t = std::uniform_real_distribution<float>(0.2f, 0.8f)(random);
    Lists l;
    auto add = [&](const Vector3& p) {
        l.positions.push_back(p);
        return static_cast<std::int32_t>(l.positions.size() - 1);
    };
    const std::int32_t a = add(point(0, 0)), b = add(point(1, 0)), c = add(point(1, 1)), d = add(point(0, 1));
    const std::int32_t p = add(point(t, 0)), q = add(point(t, 1));
    const Vector3 m = onLine ? point(t, t) : point(t + 0.15f, t);
    const std::int32_t m1 = add(m);
    std::int32_t m2 = m1;
    if (second == SecondSplitPoint::samePosition) m2 = add(m);
    if (second == SecondSplitPoint::close) m2 = add(m + Vector3(5e-6f, 0, 0));
    // The side of B and C: the first triangle's quad and the second one's small triangle; the other side
    // the other way round.
    const std::int32_t sets[2][3][3] = {{{m1, b, c}, {m1, p, b}, {q, m2, c}}, {{p, m1, a}, {m2, d, a}, {m2, q, d}}};
    const auto& set = sets[cornerSide ? 0 : 1];
    for (int k = 0; k < 3; ++k) {
        const std::int32_t* tri = set[order[k]];
        addTriangle(l, tri, static_cast<std::size_t>(turn[k]));
    }
    return l;
}

TEST(OutlineSmallSet, ACutFacesThreeTriangleSetsInEveryOrderMatchThePlainSteps) {
    OutlineScratch scratch;
    std::mt19937 random(29);
    int mergedOnLine = 0, mergedOffLine = 0, cases = 0;
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders)
        for (int turns = 0; turns < 27; ++turns)
            for (const bool cornerSide : {true, false})
                for (const bool onLine : {true, false})
                    for (const SecondSplitPoint second :
                         {SecondSplitPoint::sameId, SecondSplitPoint::samePosition, SecondSplitPoint::close}) {
                        const int turn[3] = {turns % 3, turns / 3 % 3, turns / 9};
                        Lists l = cutFaceSet(random, cornerSide, onLine, second, order, turn);
                        const int plain = static_cast<int>(referenceRemoveInterior(l.reference));
                        ASSERT_EQ(plain, 2) << "case " << cases;
                        const OutlineIds given = l.ids;
                        ASSERT_TRUE(smallSetOutline(l.positions.data(), l.ids, plain, scratch)) << "case " << cases;
                        expectTheTriangleFormAgrees(l, given, plain, true, l.ids, scratch, cases);
                        const std::size_t segments = l.reference.size();
                        referenceMerge(l.reference);
                        if (l.reference.size() < segments) (onLine ? mergedOnLine : mergedOffLine) += 1;
                        referenceRemoveCloseSkipping(l.reference);
                        ASSERT_EQ(l.ids, idsOf(l.reference)) << "case " << cases;
                        ++cases;
                    }
    // Split points on the cut line merge their two segments (but where the face is too thin for the
    // parallelism test); off it they stay apart.
    EXPECT_GT(mergedOnLine, cases / 2 * 9 / 10);
    EXPECT_EQ(mergedOffLine, 0);
}

TEST(OutlineSmallSet, ACutFaceSetExpectingAnotherCountIsRefusedUntouched) {
    OutlineScratch scratch;
    std::mt19937 random(31);
    const int order[3] = {0, 1, 2}, turn[3] = {0, 0, 0};
    for (const SecondSplitPoint second :
         {SecondSplitPoint::sameId, SecondSplitPoint::samePosition, SecondSplitPoint::close}) {
        Lists l = cutFaceSet(random, true, true, second, order, turn);
        const OutlineIds given = l.ids;
        for (const int expected : {1, 3}) {
            EXPECT_FALSE(smallSetOutline(l.positions.data(), l.ids, expected, scratch));
            EXPECT_EQ(l.ids, given);
            expectTheTriangleFormAgrees(l, given, expected, false, given, scratch, expected);
        }
    }
}

TEST(OutlineFanOrder, MatchesThePlainMovesWithTiesAndNaNAngles) {
    OutlineScratch scratch;
    std::mt19937 random(19);
    int gaveUp = 0;
    for (int i = 0; i < 5000; ++i) {
        Lists l = randomList(random, 3 + random() % 12);
        const bool fast = orderFan(l.positions.data(), l.ids, scratch);
        const bool plain = referenceFanOrder(l.reference);
        ASSERT_EQ(fast, plain) << "case " << i;
        if (fast) {
            ASSERT_EQ(l.ids, idsOf(l.reference)) << "case " << i;
        }
        gaveUp += !fast;
    }
    EXPECT_GT(gaveUp, 0);   // the lattice lists do reach orders that never settle
}

TEST(OutlineDuplicates, TheReductionsSinglePassKeepsADuplicateTheCapsRuleRemoves) {
    const std::vector<Vector3> positions(3, Vector3(1, 2, 3));
    OutlineScratch scratch;
    OutlineIds cap{0, 1, 2}, reduction{0, 1, 2};
    removeClosePoints(positions.data(), cap, scratch, 24);
    removeClosePointsSkipping(positions.data(), reduction, scratch, 24);
    EXPECT_EQ(cap, (OutlineIds{0}));
    EXPECT_EQ(reduction, (OutlineIds{0, 2}));
}

TEST(OutlineFanOrder, TheLoopingTieExampleFinishesAsGivenUp) {
    const std::vector<Vector3> positions = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 0}};
    OutlineScratch scratch;
    OutlineIds ids{0, 1, 2, 3, 4};
    EXPECT_FALSE(orderFan(positions.data(), ids, scratch));
}

TEST(OutlineFanOrder, AConvexOutlineComesOutAroundPointZeroStartingWithPointOne) {
    // A hexagon in scrambled order after its first edge.
    std::vector<Vector3> positions;
    positions.reserve(6);
    for (int k = 0; k < 6; ++k)
        positions.emplace_back(std::cos(static_cast<float>(k) * 1.0471976f),
                               std::sin(static_cast<float>(k) * 1.0471976f), 0);
    OutlineScratch scratch;
    OutlineIds ids{0, 1, 4, 2, 5, 3};
    ASSERT_TRUE(orderFan(positions.data(), ids, scratch));
    EXPECT_EQ(ids, (OutlineIds{0, 1, 2, 3, 4, 5}));
}

}  // namespace
