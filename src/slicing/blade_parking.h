// blade_parking.h: `Delete` and `Delete1` take the blade out of play: one second of game time after it
// was placed (its timer runs only while it is in play, x < 99), or at once when a "Cube" touches the
// object that carries the component. Parked means (500, 500, 55), far from every lane. The timer runs
// from the blade's latest placement by the swipe (Swipe::placeBlade restarts it).
#pragma once
#include "platform/core/component.h"

class BladeParking : public Component {
public:
    static constexpr float kInPlayBelowX = 99;
    static inline const Vector3 kParking{500, 500, 55};

    Ref<Object> Cylinder;   // the swipe blade; set in the scene
    float DeleteTime = 0;

    void restartTimer() { DeleteTime = 0; }

protected:
    void onFixedStep() override;
    void onTriggerEnter(Collider& other) override;

private:
    void park();
};

class Delete : public BladeParking {};
class Delete1 : public BladeParking {};
