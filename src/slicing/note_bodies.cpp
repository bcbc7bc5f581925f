/*
 * Drives, times out, recolours and decorates launched objects; each component works on its own
 * object and shares no state with the others.
 */
#include "slicing/note_bodies.h"

#include "platform/core/engine.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

void CubeController::onFixedStep() {
    const float z = transform().position().z;
    if (Body* body = getComponent<Body>()) {
        const Vector3 target(0, 0, -5);
        body->addForce(moveForceMultiplier * (target - body->velocity()));
        // Balances the force above at z velocity -5.05: 100 * (-5 + 5.05) = 5 against this -5.
        body->addForce(target);
    }
    if (z < kRemoveBelowZ) object().scene().remove(object());
}

void FlameController::onFixedStep() {
    x += Time::deltaTime();
    if (x >= 3) object().scene().remove(object());
}

void ColorChange::onFixedStep() {
    time += Time::deltaTime();
    Renderer* r = getComponent<Renderer>();
    if (!r) return;
    if (time >= 1.5f) r->setMaterial(yellow);
    // Past 2.5 s both tests pass on each step, so red must be set last to win.
    if (time >= 2.5f) r->setMaterial(red);
}

void Effect::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "Beam") return;
    spawnField(particle, "particle", transform().position(), transform().rotation());
}

void Parent::onCreate() { spawnField(Col, "Col", Vector3(0, 0, 0), identityRotation(), &object()); }
