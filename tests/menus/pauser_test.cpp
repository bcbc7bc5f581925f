// Freezing single objects: which components a pauser switches, the registry across removals and
// loads, and the stop point that sets it off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/pauser.h"
#include "menus/stoper.h"
#include "menu_rig.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/renderer.h"

using namespace menus_test;

namespace {

// "Frozen": switchable and non-switchable components, one already off, and children, one hidden.
struct Frozen {
    Probe* first;
    Probe* alreadyOff;
    AudioSource* source;
    Pauser* pauser;
    Probe* child;
    Probe* grandchild;
    Probe* hiddenChild;
    // Filled with eight components: seven on the root object and a Renderer on the grandchild. The
    // tests expect them to stay enabled through a pause.
    std::vector<Component*> engineParts;
};

// The order of the add calls matters, because the pausing test compares the recorded list element
// by element. The name is also the prefix of the three descendants' names, so two such trees can
// stand in one scene and be told apart.
Frozen buildFrozen(Scene& s, const std::string& name = "Frozen") {
    Frozen f{};
    Object& o = s.createObject(name);
    f.first = &o.add<Probe>();
    f.engineParts.push_back(&o.add<Body>());
    f.source = &o.add<AudioSource>();
    f.engineParts.push_back(&o.add<BoxCollider>());
    f.engineParts.push_back(&o.add<MeshHolder>());
    f.engineParts.push_back(&o.add<Renderer>());
    f.engineParts.push_back(&o.add<Camera>());
    f.engineParts.push_back(&o.add<Text>());
    f.engineParts.push_back(&o.add<Image>());
    f.alreadyOff = &o.add<Probe>();
    // Switched off before any pause and attached between the AudioSource and the Pauser. If it
    // were recorded by mistake, it would show up in the middle of the list, and a resume would
    // wrongly switch it on.
    f.alreadyOff->setEnabled(false);
    f.pauser = &o.add<Pauser>();
    Object& child = s.createObject(name + "Child", &o);
    f.child = &child.add<Probe>();
    Object& grandchild = s.createObject(name + "Grandchild", &child);
    f.grandchild = &grandchild.add<Probe>();
    f.engineParts.push_back(&grandchild.add<Renderer>());
    Object& hidden = s.createObject(name + "Hidden", &o);
    // This hides the object and leaves the enabled flag of its Probe alone, so a later check of
    // that flag shows whether the pauser touched the component.
    hidden.setActive(false);
    f.hiddenChild = &hidden.add<Probe>();
    return f;
}

// Copies the recorded references into plain pointers that can be compared with an expected list. A
// pauser that is not paused and one that recorded nothing both give an empty vector, so tests that
// need the difference ask pauseBehavs.has_value() instead.
std::vector<Component*> paused(const Pauser& p) {
    std::vector<Component*> out;
    if (p.pauseBehavs)
        for (const Ref<Component>& r : *p.pauseBehavs) out.push_back(r.get());
    return out;
}

}  // namespace

TEST(Pauser, PausingSwitchesOffTheSwitchableComponentsInOrderAndResumingOnlyThose) {
    MenuRig rig;
    Frozen f;
    // The builder writes into f through the captured reference when the scene is built, so the
    // pointers in f may be used only after rig.start.
    rig.scene("Stage", [&f](Scene& s) { f = buildFrozen(s); });
    rig.start("Stage");
    rig.frames(1);
    ASSERT_EQ(Pauser::targets.size(), 1u);
    Capture cap;
    Pauser::Pause();
    // Own object first in attach order, then active descendants depth first; the one already off and
    // the hidden child are left out.
    const std::vector<Component*> expected = {f.first, f.source, f.pauser, f.child, f.grandchild};
    // The pauser itself is third in the list, so it is switched off with the rest, and resuming
    // has to work on a pauser that is disabled.
    EXPECT_EQ(paused(*f.pauser), expected);
    for (Component* c : expected) EXPECT_FALSE(c->enabled());
    for (Component* c : f.engineParts) EXPECT_TRUE(c->enabled()) << "a frozen object stays drawn and colliding";
    EXPECT_TRUE(f.hiddenChild->enabled());

    Pauser::Pause();   // the search finds the switched-off pauser again: it logs, and changes nothing
    // The capture spans both calls, so the name appears once for the first pause and once for the
    // repeated one.
    EXPECT_EQ(cap.log(), std::vector<std::string>({"Frozen", "Frozen"}));
    // By now every recorded component is off. A second pause that rebuilt the list from enabled
    // components would leave it empty, and the resume below would restore nothing.
    EXPECT_EQ(paused(*f.pauser), expected);

    Pauser::Resume();
    for (Component* c : expected) EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(f.alreadyOff->enabled()) << "what was off before stays off";
    // The list is dropped, not just emptied: a missing value is what marks the pauser as not
    // paused, and the second resume relies on it.
    EXPECT_FALSE(f.pauser->pauseBehavs.has_value());
    Pauser::Resume();   // not paused: nothing
    EXPECT_FALSE(f.alreadyOff->enabled());
}

TEST(Pauser, PauseSearchesActiveObjectsInSceneOrderAndLogsNamesIntact) {
    MenuRig rig;
    Pauser* hidden = nullptr;
    rig.scene("Stage", [&hidden](Scene& s) {
        s.createObject("凍結キューブ").add<Pauser>();
        hidden = &s.createObject("Hidden").add<Pauser>();
        s.createObject("Second").add<Pauser>();
    });
    rig.start("Stage");
    rig.frames(1);
    ASSERT_EQ(Pauser::targets.size(), 3u);
    // Hidden after the registry was counted, so three pausers are registered while a search of
    // active objects finds two. That gap lets the test tell the two apart.
    hidden->object().setActive(false);
    Capture cap;
    Pauser::Pause();
    EXPECT_EQ(cap.log(), std::vector<std::string>({"凍結キューブ", "Second"}));
    EXPECT_FALSE(hidden->pauseBehavs.has_value()) << "the search, not the registry, decides";
    Pauser::Resume();
    EXPECT_TRUE(hidden->enabled());
    EXPECT_FALSE(hidden->pauseBehavs.has_value());
}

TEST(Pauser, TheRegistryLosesRemovedPausersAndThoseOfAnUnloadedScene) {
    MenuRig rig;
    // Both trees hold raw pointers into the scene. After the removals below, only members that are
    // still in the scene may be read.
    Frozen kept, removed;
    rig.scene("Stage", [&](Scene& s) {
        kept = buildFrozen(s, "Kept");
        removed = buildFrozen(s, "Removed");
    });
    rig.scene("Next", [](Scene& s) { s.createObject("Newcomer").add<Pauser>(); });
    rig.start("Stage");
    rig.frames(1);
    ASSERT_EQ(Pauser::targets.size(), 2u);
    Pauser::Pause();
    // While paused: one pauser goes, and a child the other one switched off goes.
    rig.objects().remove(removed.pauser->object());
    // The grandchild's Probe was recorded by the kept pauser, so that list now refers to a
    // component that goes away before the resume.
    rig.objects().remove(kept.grandchild->object());
    // Removal takes effect by the end of a frame, so the registry is counted after one has run.
    rig.frames(1);
    ASSERT_EQ(Pauser::targets.size(), 1u);
    EXPECT_EQ(Pauser::targets[0].get(), kept.pauser);
    Pauser::Resume();   // skips the removed component
    EXPECT_TRUE(kept.first->enabled());
    EXPECT_TRUE(kept.child->enabled());

    Engine::current()->loadScene("Next");
    rig.frames(2);   // built at the end of the first, started in the second
    ASSERT_EQ(Pauser::targets.size(), 1u);
    // The count is 1 both before and after the load, so it cannot show a stale entry. The name
    // proves that the entry belongs to the new scene.
    EXPECT_EQ(Pauser::targets[0]->object().name(), "Newcomer");
}

TEST(Pauser, AnEnginePartIsNeverSwitchableAndAGameComponentAlwaysIs) {
    MenuRig rig;
    rig.scene("Stage", [](Scene& s) {
        Object& o = s.createObject("Parts");
        o.add<Probe>();
        o.add<Pauser>();
        o.add<Stoper>();
        o.add<AudioSource>();
        o.add<Body>();
        o.add<BoxCollider>();
        o.add<Canvas>();
        o.add<RectLayout>();
        o.add<Button>();
    });
    rig.start("Stage");
    std::vector<bool> found;
    // The components come in attach order, so the results line up with the add calls above: Probe,
    // Pauser, Stoper and AudioSource give true, and Body, BoxCollider, Canvas, RectLayout and
    // Button give false.
    for (const auto& c : rig.any("Parts")->components()) found.push_back(Pauser::switchable(*c));
    EXPECT_EQ(found, std::vector<bool>({true, true, true, true, false, false, false, false, false}));
}

namespace {
// Component types the pauser has never heard of: it reads only what each declares.
class NewBehaviour : public Component {};
// Opts out through the override. NewBehaviour overrides nothing and is still expected to freeze,
// so freezing is the default for a Component.
class NewEnginePart : public Component {
public:
    bool frozenByPause() const override { return false; }
};
class NewSoundPart : public Component {
public:
    bool frozenByPause() const override { return true; }
};
}  // namespace

TEST(Pauser, ANewComponentTypeIsFrozenOrLeftAsItDeclares) {
    MenuRig rig;
    rig.scene("Stage", [](Scene& s) {
        Object& o = s.createObject("Parts");
        o.add<NewBehaviour>();
        o.add<NewEnginePart>();
        o.add<NewSoundPart>();
        o.add<Pauser>();
    });
    rig.start("Stage");
    rig.frames(1);
    Pauser::Pause();
    Object* parts = rig.any("Parts");
    EXPECT_FALSE(parts->get<NewBehaviour>()->enabled());
    EXPECT_TRUE(parts->get<NewEnginePart>()->enabled());
    EXPECT_FALSE(parts->get<NewSoundPart>()->enabled());
    Pauser::Resume();
    EXPECT_TRUE(parts->get<NewBehaviour>()->enabled());
    EXPECT_TRUE(parts->get<NewSoundPart>()->enabled());
}

TEST(Stoper, FiresOnceInTheFirstFixedStepAtOrBelowTheBladePlaneAndNotWhileFrozen) {
    MenuRig rig;
    rig.scene("Stage", [](Scene& s) {
        // This object alone carries a Pauser, so a firing stop point shows as the log line
        // "Target". Near and Far are not frozen by it, which lets Far keep moving after the first
        // stop.
        s.createObject("Target").add<Pauser>();
        Object& near = s.createObject("Near");
        // Exactly on the plane at z = 55, so the comparison has to include equality for this one
        // to fire in the first step.
        near.transform().setPosition(Vector3(0, 0, 55));
        near.add<Stoper>();
        Object& far = s.createObject("Far");
        far.transform().setPosition(Vector3(0, 0, 56));
        Body& body = far.add<Body>();
        body.setUseGravity(false);
        body.setVelocity(Vector3(0, 0, -10));   // 0.2 a step: at 55.2, then 55.0 after the fifth step
        far.add<Stoper>();
    });
    rig.start("Stage");
    // With a time scale of 0 frames still run but no fixed steps do, so Near must stay silent
    // although it already stands on the plane.
    Engine::current()->setTimeScale(0);
    Capture cap;
    rig.frames(30);
    EXPECT_TRUE(cap.log().empty()) << "no fixed step, no stop point";
    Engine::current()->setTimeScale(1);
    std::vector<std::uint64_t> firedAt;
    for (int i = 0; i < 30; ++i) {
        // Comparing the log size around a single frame ties a new line to the step count reached
        // in that frame. Two firings within one frame would give one entry, and the size check
        // below would fail.
        const auto before = cap.log().size();
        rig.frames(1);
        if (cap.log().size() > before) firedAt.push_back(rig.te.engine.sceneSteps());
    }
    EXPECT_EQ(cap.log(), std::vector<std::string>({"Target", "Target"})) << "each stop point fires once";
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_EQ(firedAt[0], 1u) << "the near one in the first step";
    EXPECT_GT(firedAt[1], firedAt[0]) << "the far one on its own, once it arrives";
    // Firing leaves the flag false on both components, in keeping with the two log lines counted
    // above.
    for (Stoper* s : rig.objects().findAll<Stoper>()) EXPECT_FALSE(s->stop);
}
