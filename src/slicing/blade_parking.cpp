/*
 * Moves the blade to its parking place, on a timer or a trigger touch.
 */
#include "slicing/blade_parking.h"

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

void BladeParking::onFixedStep() {
    Object* blade = Cylinder.get();
    if (!blade) return;
    // Parking sets x to 500, so the timer then stands still.
    if (blade->transform().position().x < kInPlayBelowX) DeleteTime += Time::deltaTime();
    if (DeleteTime >= 1) park();
}

void BladeParking::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "Cube") return;
    park();
}

void BladeParking::park() {
    if (Object* blade = Cylinder.get()) blade->transform().setPosition(kParking);
    DeleteTime = 0;
}
