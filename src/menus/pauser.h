// pauser.h: freezing single objects while time runs on. A Pauser makes its object freezable: OnPause
// switches off the switchable components of the object and of its active descendants, and OnResume
// switches exactly those back on. Pause() freezes every pauser on an active object (logging each
// object's name); Resume() thaws every registered one. Switchable is what declares itself frozen by a
// pause (Component::frozenByPause): the game's components (Pauser included) and audio sources; the
// engine's bodies, colliders, meshes, renderers, particles, lights, cameras and UI elements declare
// they are not, so a frozen object stays visible, collides and keeps its motion.
#pragma once
#include <optional>
#include <vector>

#include "platform/core/component.h"

class Pauser : public Component {
public:
    // Every started pauser not yet destroyed, in registration order; shared by all scenes.
    static inline std::vector<Ref<Pauser>> targets;

    // The components this pauser switched off, in that order; empty optional while not paused.
    std::optional<std::vector<Ref<Component>>> pauseBehavs;

    static void Pause();    // every Pauser on an active object, switched-off ones too, in scene order
    static void Resume();   // every registered pauser, in registration order

    void OnPause();         // nothing if already paused
    void OnResume();        // nothing if not paused; components removed meanwhile are skipped

    // Whether a pauser switches this component: what the component declares.
    static bool switchable(const Component& component);

protected:
    void onStart() override;     // registers
    void onDestroy() override;   // deregisters; runs for a switched-off pauser too

private:
    void collect(Object& from, std::vector<Ref<Component>>& out) const;
};
