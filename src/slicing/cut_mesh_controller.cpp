/*
 * Applies the push and the removal test on each fixed step.
 */
#include "slicing/cut_mesh_controller.h"

#include "platform/core/engine.h"
#include "platform/physics/body.h"

void PieceDrift::onFixedStep() {
    const Vector3 p = transform().position();
    // Without a body the bounds test still runs.
    if (Body* body = getComponent<Body>()) body->addForce(force_);
    if (p.y < -kBound || p.x < -kBound || p.x > kBound || p.y > kBound) object().scene().remove(object());
}
