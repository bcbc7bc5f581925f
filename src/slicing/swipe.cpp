/*
 * Maps the pointer to the blade plane and lays a blade between two such points. placeBlade() takes
 * its pose from bladeBetween(), which takes its angle from GetAngle(), and then restarts the
 * parking timers.
 */
#include "slicing/swipe.h"

#include <cmath>

#include "platform/input/pointer.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "slicing/blade_parking.h"

namespace Swipe {

Vector3 pointerPoint(float depthOffset) {
    const Vector2 px = Pointer::primary().position();
    const Camera* cam = Camera::main();
    if (!cam) return Vector3(px.x, px.y, kPlaneZ);
    const Vector3 w = cam->screenToWorld(Vector3(px.x, px.y, cam->nearClip() + depthOffset));
    return Vector3(w.x, w.y, kPlaneZ);
}

BladePose bladeBetween(Vector3 first, Vector3 second, float thickness) {
    // From (0, 0, 55) to (3, 4, 55) the angle is about 53.13 degrees, the centre (1.5, 2, 55) and
    // the length 5.
    const float angle = GetAngle(Vector2(first.x, first.y), Vector2(second.x, second.y));
    const Vector3 centre = (first + second) * 0.5f;
    const float length = glm::distance(first, second);
    return BladePose{centre, eulerDegrees(0, 0, angle), Vector3(length, thickness, thickness)};
}

void placeBlade(Object* blade, Vector3 first, Vector3 second, float thickness) {
    if (!blade) return;
    const BladePose pose = bladeBetween(first, second, thickness);
    Transform& t = blade->transform();
    // The centre's own z is dropped, so points off the plane still give a blade on it.
    t.setPosition(Vector3(pose.centre.x, pose.centre.y, kPlaneZ));
    t.setRotation(pose.rotation);
    t.setLocalScale(pose.scale);
    // A new placement is a new blade: its second in play counts from now, not from an earlier swipe's
    // placement that touched nothing.
    auto restart = [](Object& o) {
        if (BladeParking* parking = o.get<BladeParking>()) parking->restartTimer();
    };
    restart(*blade);
    for (Object* child : t.children()) restart(*child);
}

void setCollider(Object* holder, bool on) {
    if (!holder) return;
    if (BoxCollider* c = holder->get<BoxCollider>()) c->setEnabled(on);
}

}  // namespace Swipe

float GetAngle(Vector2 firstPos, Vector2 secondPos) {
    const Vector2 v = secondPos - firstPos;
    // Two equal points give atan2(0, 0), which is 0, so a swipe without length lies along +x.
    float angle = std::atan2(v.y, v.x) * 57.29578f;
    if (angle < 0) angle += 360;
    return angle;
}
