// Box colliders in the world: the image of the local box under the object's full matrix, tested exactly
// (thin turned blades, children under non-uniform parents, sheared and flattened boxes, touching faces).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/physics/box_collider.h"
#include "support/headless.h"

namespace {

struct Case {
    const char* what;
    Vector3 cube;   // the small cube's centre
    bool enters;
};

// Builds the trigger (the "blade") and a solid axis-aligned cube of edge `cubeSize`, runs one frame
// (one fixed step) and says whether the pair entered.
bool enters(const std::function<void(Scene&)>& blade, Vector3 cubeAt, Vector3 cubeSize) {
    TestEngine t(50);
    int hits = 0;
    t.scene("S", [&](Scene& s) {
        blade(s);
        Object& cube = s.createObject("Cube");
        cube.transform().setPosition(cubeAt);
        cube.add<BoxCollider>(cubeSize);
        cube.add<Probe>().trigger = [&](Probe&, Collider&) { ++hits; };
    });
    t.start("S");
    t.frames(1);
    return hits > 0;
}

void runTable(const std::function<void(Scene&)>& blade, const std::vector<Case>& cases, Vector3 cubeSize) {
    for (const Case& c : cases) EXPECT_EQ(enters(blade, c.cube, cubeSize), c.enters) << c.what;
}

const float kCos30 = std::cos(3.14159265f / 6), kSin30 = 0.5f;
const Vector3 kAlong(kCos30, kSin30, 0);     // the turned blade's length direction
const Vector3 kAcross(-kSin30, kCos30, 0);   // and its thin direction in the xy plane
const Vector3 kPlane(0, 0, 55);

// A swipe blade: one unit along x stretched to `length`, 0.05 thick, turned 30 degrees about z.
std::function<void(Scene&)> turnedBlade(float length) {
    return [length](Scene& s) {
        Object& b = s.createObject("Blade");
        b.transform().setPosition(kPlane);
        b.transform().setRotation(eulerDegrees(0, 0, 30));
        b.transform().setLocalScale(Vector3(length, 0.05f, 0.05f));
        b.add<BoxCollider>().setTrigger(true);
    };
}

}  // namespace

TEST(Boxes, AThinBladeTurned30DegreesAgainstASmallCube) {
    // Blade 4 long, 0.05 thick; cube edge 0.5. Beside the blade they meet up to 0.025 + 0.25 (sin 30 +
    // cos 30) = 0.3665 apart; past its end the cube's nearest corner misses the thin end, and its edge
    // reaches the end up to 2.303 from the middle.
    const std::vector<Case> cases = {
        {"centred", kPlane, true},
        {"beside the middle, just touching", kPlane + kAlong + 0.34f * kAcross, true},
        {"beside the middle, just apart", kPlane + kAlong + 0.39f * kAcross, false},
        {"other side, just touching", kPlane - 1.5f * kAlong - 0.34f * kAcross, true},
        {"other side, just apart", kPlane - 1.5f * kAlong - 0.39f * kAcross, false},
        {"past the end, touching", kPlane + 2.2f * kAlong, true},
        {"past the end, apart", kPlane + 2.38f * kAlong, false},
        // Inside the blade's world-aligned bounds but off the blade: only the turned box tells.
        {"inside the bounds, off the blade", kPlane + kAlong + 0.6f * kAcross, false},
        // Both blade directions say "touching"; the cube's own face (world y) separates them.
        {"near the end's corner", kPlane + 2.2f * kAlong + 0.3f * kAcross, false},
        {"in front, touching", kPlane + Vector3(0, 0, -0.27f), true},
        {"in front, apart", kPlane + Vector3(0, 0, -0.28f), false},
    };
    runTable(turnedBlade(4), cases, Vector3(0.5f));
}

TEST(Boxes, AChildTurnedUnderAStretchedRootTakesTheRootsLength) {
    // The root is stretched to (4, 0.05, 0.05) and turned 30 degrees; its child, turned 90 degrees about
    // z, carries the trigger. The child's box lies along the root's x, 4 long and 0.05 thick: a box
    // built from the child's own turn and the scale alone would lie across the root instead.
    auto blade = [](Scene& s) {
        Object& root = s.createObject("Blade");
        root.transform().setPosition(kPlane);
        root.transform().setRotation(eulerDegrees(0, 0, 30));
        root.transform().setLocalScale(Vector3(4, 0.05f, 0.05f));
        Object& child = s.createObject("Edge", &root);
        child.transform().setLocalRotation(eulerDegrees(0, 0, 90));
        child.add<BoxCollider>().setTrigger(true);
    };
    // Cube edge 0.1: reach 0.05 (sin 30 + cos 30) = 0.068 in both blade directions.
    const std::vector<Case> cases = {
        {"along the root near its end", kPlane + 1.9f * kAlong, true},
        {"beyond the root's end", kPlane + 2.2f * kAlong, false},
        {"across the root, close", kPlane + 0.07f * kAcross, true},
        {"across the root, where a mis-scaled box would reach", kPlane + 0.5f * kAcross, false},
        {"across the root, far", kPlane - 1.5f * kAcross, false},
    };
    runTable(blade, cases, Vector3(0.1f));
}

TEST(Boxes, AChildTurned45DegreesUnderANonUniformParentIsSheared) {
    // Parent scale (4, 1, 1), child turned 45 degrees: the unit box becomes a rhombus with corners at
    // (+-2.83, 0) and (0, +-0.71), not a turned rectangle.
    auto blade = [](Scene& s) {
        Object& root = s.createObject("Root");
        root.transform().setLocalScale(Vector3(4, 1, 1));
        Object& child = s.createObject("Sheared", &root);
        child.transform().setLocalRotation(eulerDegrees(0, 0, 45));
        child.add<BoxCollider>().setTrigger(true);
    };
    const std::vector<Case> cases = {
        {"in the long point (outside a turned rectangle)", Vector3(2.5f, 0, 0), true},
        {"near the far long point", Vector3(-2.7f, 0, 0), true},
        {"below the top corner", Vector3(0, 0.65f, 0), true},
        {"above the top corner", Vector3(0, 0.75f, 0), false},
        {"off the slanted side (inside a turned rectangle)", Vector3(1.2f, 1.2f, 0), false},
    };
    runTable(blade, cases, Vector3(0.05f));
}

TEST(Boxes, ALengthZeroBladeIsAFlatSquareThatStillTouches) {
    // A tap without movement places a blade of length 0: its box is flat, and touching is overlapping.
    auto flat = [](Scene& s) {
        Object& b = s.createObject("Blade");
        b.transform().setLocalScale(Vector3(0, 0.05f, 0.05f));
        b.add<BoxCollider>().setTrigger(true);
    };
    runTable(flat,
             {{"inside the cube", Vector3(0.1f, 0, 0), true},
              {"on the cube's face", Vector3(0.25f, 0, 0), true},
              {"beside the cube", Vector3(0.3f, 0, 0), false}},
             Vector3(0.5f));
    // Two flat boxes in one plane are told apart within it: here the square is turned 45 degrees in
    // that plane, so a flat cube near its corner is inside its bounds and still apart from it.
    auto turnedFlat = [](Scene& s) {
        Object& b = s.createObject("Blade");
        b.transform().setRotation(eulerDegrees(45, 0, 0));
        b.transform().setLocalScale(Vector3(0, 0.05f, 0.05f));
        b.add<BoxCollider>().setTrigger(true);
    };
    runTable(turnedFlat,
             {{"coplanar, over the corner", Vector3(0, 0.5f, 0.5f), true},
              {"coplanar, apart across the corner", Vector3(0, 0.53f, 0.53f), false},
              {"coplanar, apart along y", Vector3(0, 0.6f, 0), false}},
             Vector3(0, 1, 1));
}

TEST(Boxes, BoxesThatShareAFaceOverlap) {
    auto unit = [](Scene& s) { s.createObject("Wall").add<BoxCollider>().setTrigger(true); };
    runTable(unit,
             {{"sharing the face x = 0.5", Vector3(1, 0, 0), true},
              {"sharing an edge", Vector3(1, 1, 0), true},
              {"a hair apart", Vector3(1.001f, 0, 0), false}},
             Vector3(1));
}

TEST(Boxes, TheCentreAndSizeAreInLocalSpace) {
    auto offset = [](Scene& s) {
        Object& o = s.createObject("Wall");
        o.transform().setPosition(Vector3(10, 0, 0));
        o.transform().setLocalScale(Vector3(2, 1, 1));
        o.add<BoxCollider>(Vector3(1, 1, 1), Vector3(1, 0, 0)).setTrigger(true);   // world x 11 .. 13
    };
    runTable(offset,
             {{"inside the shifted box", Vector3(12.9f, 0, 0), true},
              {"where an unshifted box would be", Vector3(10, 0, 0), false}},
             Vector3(0.1f));
}
