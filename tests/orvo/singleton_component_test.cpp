// SingletonComponent: registration, the search of Instance, duplicates, and handles that go empty.
#include <gtest/gtest.h>

#include "orvo/singleton_component.h"
#include "support/headless.h"

namespace {

class Solo : public Orvo::SingletonComponent<Solo> {
public:
    // How often onCreate ran on this object. It belongs to the object and not to the type, so the
    // duplicate's own count can be read.
    int created = 0;

protected:
    void onCreate() override {
        // The base step registers the object or, if another is already registered, marks this one
        // for removal. It returns normally in both cases, so code after it must not assume that
        // this object is the instance.
        SingletonComponent::onCreate();
        ++created;   // a duplicate's own step runs too
    }
};

// Skips the base step, so there can be objects of the type while nothing is registered.
class Unregistered : public Orvo::SingletonComponent<Unregistered> {
protected:
    void onCreate() override {}
};

}  // namespace

TEST(SingletonComponent, TheFirstRegistersAndSurvivesLoadsADuplicateRemovesItself) {
    TestEngine t;
    // The order of creation decides: First registers, and Second finds the place taken.
    t.scene("A", [](Scene& s) {
        s.createObject("First").add<Solo>();
        s.createObject("Second").add<Solo>();
    });
    t.scene("B", [](Scene&) {});
    t.start("A");
    ASSERT_TRUE(Solo::Instance());
    EXPECT_EQ(Solo::Instance()->object().name(), "First");
    // Removal is deferred, so the duplicate can still be found after the start, marked as pending.
    // Its component is still readable too.
    Object* second = t.engine.scene().find("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->removalPending());
    EXPECT_EQ(second->get<Solo>()->created, 1);
    t.engine.loadScene("B");
    // The load takes effect in this frame. Scene B creates no Solo, so the instance found
    // afterwards is the one made in A, carried over the load.
    t.frames(1);
    ASSERT_TRUE(Solo::Instance());
    EXPECT_EQ(Solo::Instance()->object().name(), "First");
    EXPECT_EQ(t.engine.scene().find("Second"), nullptr);
}

TEST(SingletonComponent, ARemovedInstanceReadsAsAbsent) {
    TestEngine t;
    t.scene("A", [](Scene& s) { s.createObject("First").add<Solo>(); });
    t.start("A");
    t.engine.scene().remove(*t.engine.scene().find("First"));
    EXPECT_FALSE(Solo::IsNullInstance());   // removal happens at the end of the frame
    t.frames(1);
    EXPECT_TRUE(Solo::IsNullInstance());
    EXPECT_FALSE(Solo::Instance());
}

TEST(SingletonComponent, InstanceRegistersTheFirstActiveOneAndIsNullInstanceNeverSearches) {
    TestEngine t;
    // Four candidates, of which the first two must be passed over: one sits on an inactive object,
    // the other is itself disabled. Of the two that remain, the earlier one wins.
    t.scene("A", [](Scene& s) {
        s.createObject("Hidden").add<Unregistered>();
        s.find("Hidden")->setActive(false);
        s.createObject("Off").add<Unregistered>().setEnabled(false);
        s.createObject("Shown").add<Unregistered>();
        s.createObject("Later").add<Unregistered>();
    });
    t.start("A");
    EXPECT_TRUE(Unregistered::IsNullInstance());
    EXPECT_TRUE(Unregistered::IsNullInstance());   // asking again found nothing either
    ASSERT_TRUE(Unregistered::Instance());
    EXPECT_EQ(Unregistered::Instance()->object().name(), "Shown");
    // The search by Instance above also registered what it found, so the plain check now sees it.
    EXPECT_FALSE(Unregistered::IsNullInstance());
}

TEST(SingletonComponent, AnInstanceOfAnEngineThatShutDownReadsAsAbsent) {
    {
        TestEngine t;
        t.scene("A", [](Scene& s) { s.createObject("First").add<Solo>(); });
        t.start("A");
        EXPECT_FALSE(Solo::IsNullInstance());
    }
    // The registration is static and outlives the engine, so it has to notice that its object is
    // gone. If it did not, the component of the next engine would be taken for a duplicate.
    EXPECT_TRUE(Solo::IsNullInstance());
    TestEngine next;
    next.scene("A", [](Scene& s) { s.createObject("Again").add<Solo>(); });
    next.start("A");
    EXPECT_EQ(Solo::Instance()->object().name(), "Again");
}
