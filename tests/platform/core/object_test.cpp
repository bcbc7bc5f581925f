// Objects, components, transforms and handles.
#include <gtest/gtest.h>

#include <cmath>

#include "support/headless.h"

namespace {

// Checks component lookup, active flags, transforms and handles through a real engine run
// headless. Each test registers a scene whose builder lambda creates the objects, starts it, then
// reads the objects back through the running scene. Lookup on an object goes by type alone, while
// scene searches also weigh active state. The handle test outlives its engine on purpose, to show
// that a handle reads empty rather than dangling. The empty component classes here exist only to
// give lookup a small class tree to tell apart.
class Marker : public Component {};
class OtherMarker : public Component {};
class LeafMarker final : public Marker {};
class Loner final : public Component {};

// Compares each axis with an absolute tolerance, so the allowed error does not grow with the
// values. Callers that go through several float rotations and scales pass a looser eps.
void expectNear(Vector3 a, Vector3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Objects, LookupFindsComponentsWhateverTheirSwitchOrActiveFlag) {
    TestEngine t;
    t.scene("S", [](Scene& s) {
        Object& o = s.createObject("Holder");
        o.add<Marker>().setEnabled(false);
        o.setActive(false);
    });
    t.start("S");
    // The holder is inactive, so find() would return null; the object list still holds it.
    Object& o = *t.engine.scene().objects().front();
    EXPECT_NE(o.get<Marker>(), nullptr);
    EXPECT_EQ(o.get<OtherMarker>(), nullptr);
    // Scene-wide searches look at active objects only.
    EXPECT_EQ(t.engine.scene().find("Holder"), nullptr);
    // The flag says whether disabled components count. With true the result is still empty,
    // because the object itself is inactive.
    EXPECT_TRUE(t.engine.scene().findAll<Marker>(true).empty());
    o.setActive(true);
    EXPECT_EQ(t.engine.scene().find("Holder"), &o);
    // The object is active now but its Marker is still switched off, so false leaves it out and
    // true finds it.
    EXPECT_TRUE(t.engine.scene().findAll<Marker>(false).empty());
    EXPECT_EQ(t.engine.scene().findAll<Marker>(true).size(), 1u);
}

TEST(Objects, LookupByAFinalClassOrByABaseFindsWhatACastFinds) {
    TestEngine t;
    t.scene("S", [](Scene& s) {
        Object& o = s.createObject("Holder");
        o.add<Loner>();
        o.add<OtherMarker>();
        o.add<LeafMarker>();
        o.add<Marker>();
    });
    t.start("S");
    const Object& o = *t.engine.scene().objects().front();
    // Components keep the order they were added in: 0 Loner, 1 OtherMarker, 2 LeafMarker, 3
    // Marker. The expectations below rest on these indices.
    const auto& c = o.components();
    EXPECT_EQ(o.get<Loner>(), c[0].get());
    EXPECT_EQ(o.get<LeafMarker>(), c[2].get());   // final, derived from Marker
    EXPECT_EQ(o.get<Marker>(), c[2].get());   // the first Marker, of a class derived from it
    EXPECT_EQ(o.get<Component>(), c[0].get());
    std::vector<Marker*> markers;
    o.getAll<Marker>(markers);
    // getAll must return both the derived and the plain Marker, in component order, and leave out
    // the unrelated classes at 0 and 1.
    EXPECT_EQ(markers, (std::vector<Marker*>{static_cast<Marker*>(static_cast<LeafMarker*>(c[2].get())),
                                             static_cast<Marker*>(c[3].get())}));
    std::vector<LeafMarker*> leaves;
    o.getAll<LeafMarker>(leaves);
    EXPECT_EQ(leaves.size(), 1u);
    const Object& empty = t.engine.scene().createObject("Empty");
    EXPECT_EQ(empty.get<Loner>(), nullptr);
}

TEST(Objects, AChildOfAnInactiveObjectIsInactive) {
    TestEngine t;
    t.scene("S", [](Scene& s) {
        Object& parent = s.createObject("Parent");
        s.createObject("Child", &parent);
    });
    t.start("S");
    Scene& s = t.engine.scene();
    // The pointer is taken while the child can still be found; once the parent is switched off,
    // find() no longer returns it.
    Object* child = s.find("Child");
    ASSERT_NE(child, nullptr);
    s.find("Parent")->setActive(false);
    // activeSelf() is the child's own flag and stays true; active() also takes in the parent, and
    // that is the one find() goes by.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->active());
    EXPECT_EQ(s.find("Child"), nullptr);
}

TEST(Objects, NamesAreComparedExactly) {
    TestEngine t;
    t.scene("S", [](Scene& s) { s.createObject("Canvas"); });
    t.start("S");
    EXPECT_NE(t.engine.scene().find("Canvas"), nullptr);
    EXPECT_EQ(t.engine.scene().find("canvas"), nullptr);
    EXPECT_EQ(t.engine.scene().find("Canvas "), nullptr);
    EXPECT_EQ(t.engine.scene().find(""), nullptr);
}

TEST(Transforms, AxesComeFromTheRotationAloneAndAreUnitLength) {
    TestEngine t;
    t.scene("S", [](Scene& s) {
        Object& root = s.createObject("Root");
        // With a z scale of 0 the matrix column for forward has no length, so normalising it would
        // divide by zero. The axes must therefore come from the rotation.
        root.transform().setLocalScale({3, 0.05f, 0});   // a zero scale as a tap blade has
        root.transform().setLocalRotation(eulerDegrees(0, 0, 90));
    });
    t.start("S");
    Transform& tr = t.engine.scene().find("Root")->transform();
    // A quarter turn about z takes x to y and y to -x, and leaves z where it was.
    expectNear(tr.right(), {0, 1, 0});
    expectNear(tr.up(), {-1, 0, 0});
    expectNear(tr.forward(), {0, 0, 1});
    EXPECT_NEAR(glm::length(tr.right()), 1.0f, 1e-6f);
}

TEST(Transforms, PointsAndDirectionsRoundTripThroughAScaledTurnedChain) {
    TestEngine t;
    t.scene("S", [](Scene& s) {
        Object& root = s.createObject("Root");
        root.transform().setLocalPosition({1, 2, 3});
        root.transform().setLocalRotation(eulerDegrees(10, 20, 30));
        // Uneven scale above a turned child makes the order of steps matter. For the point p
        // below, the child's turn gives (0.7, 0.3, 1.1), its offset (1.2, -0.7, 3.1), and this
        // scale (2.4, -0.35, 4.65), before the root's own turn and offset.
        root.transform().setLocalScale({2, 0.5f, 1.5f});
        Object& child = s.createObject("Child", &root);
        child.transform().setLocalPosition({0.5f, -1, 2});
        child.transform().setLocalRotation(eulerDegrees(0, 0, 90));
    });
    t.start("S");
    Transform& c = t.engine.scene().find("Child")->transform();
    const Vector3 p{0.3f, -0.7f, 1.1f};
    expectNear(c.inverseTransformPoint(c.transformPoint(p)), p);
    expectNear(c.inverseTransformDirection(c.transformDirection(p)), p);
    // The matrix and the composed transform agree.
    const Vector4 viaMatrix = c.localToWorld() * Vector4(p, 1);
    expectNear(Vector3(viaMatrix), c.transformPoint(p), 1e-4f);
    expectNear(c.position(), c.transformPoint({0, 0, 0}));
}

TEST(Transforms, ASpawnWithAParentKeepsTheWorldPoseItWasGiven) {
    TestEngine t;
    // The builder adds nothing, so the pose checked below can only come from the spawn call.
    const Prefab leaf("Leaf", [](Object&) {});
    t.scene("S", [](Scene& s) {
        Object& root = s.createObject("Root");
        root.transform().setLocalPosition({10, 0, 0});
        root.transform().setLocalRotation(eulerDegrees(0, 45, 0));
        root.transform().setLocalScale({2, 2, 2});
    });
    t.start("S");
    Scene& s = t.engine.scene();
    const Quaternion rot = eulerDegrees(0, 0, 30);
    // The position and rotation are in world space. Taken as local to the root, whose scale is 2,
    // the y of 2 would come out as 4.
    Ref<Object> spawned = s.spawn(leaf, {1, 2, 3}, rot, s.find("Root"));
    ASSERT_TRUE(spawned);
    expectNear(spawned->transform().position(), {1, 2, 3}, 1e-4f);
    const Quaternion got = spawned->transform().rotation();
    // A quaternion and its negative are the same turn, so a dot product of -1 counts as equal too.
    EXPECT_NEAR(std::abs(glm::dot(got, rot)), 1.0f, 1e-5f);
    EXPECT_EQ(spawned->transform().parent(), s.find("Root"));
}

TEST(Handles, ReadEmptyOnceTheirTargetIsRemovedAndAfterShutdown) {
    // Declared outside the block so that they outlive the engine that made their targets.
    Ref<Object> survivor;
    Ref<Marker> component;
    {
        TestEngine t;
        t.scene("S", [](Scene& s) {
            s.createObject("Doomed").add<Marker>();
            s.createObject("Kept").add<Marker>();
        });
        t.start("S");
        Scene& s = t.engine.scene();
        Ref<Object> doomed = s.find("Doomed")->ref();
        Ref<Marker> doomedMarker(s.find("Doomed")->get<Marker>());
        survivor = s.find("Kept")->ref();
        component = Ref<Marker>(s.find("Kept")->get<Marker>());
        s.remove(*doomed);
        s.remove(*doomed);   // twice is harmless
        EXPECT_TRUE(doomed);   // removal waits for the end of the frame
        // The end of this frame carries out the removal, which empties the object's handle and
        // that of its component.
        t.frames(1);
        EXPECT_FALSE(doomed);
        EXPECT_FALSE(doomedMarker);
        EXPECT_TRUE(survivor);
        EXPECT_TRUE(component);
        // A new object may reuse the slot; the old handle still reads empty.
        s.createObject("New");
        EXPECT_FALSE(doomed);
    }
    EXPECT_FALSE(survivor);
    EXPECT_FALSE(component);
    // A handle from the old engine stays empty in the next one, even where slots are reused.
    TestEngine next;
    next.scene("S", [](Scene& s) {
        // Eight objects are more than the three the first engine made, so the early slots are
        // taken again here.
        for (int i = 0; i < 8; ++i) s.createObject("O").add<Marker>();
    });
    next.start("S");
    EXPECT_FALSE(survivor);
    EXPECT_FALSE(component);
}
