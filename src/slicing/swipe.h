// swipe.h: what the swipe components share: the screen-to-plane point mapping, the angle and the blade
// geometry. A swipe point is the pointer's screen position taken at a depth in front of the camera and
// then laid on the blade plane z = 55 (the depth only picks the point along the pointer's ray).
#pragma once
#include <vector>

#include "platform/core/component.h"

namespace Swipe {

inline constexpr float kPlaneZ = 55;

// The pointer's world point at `depthOffset` beyond the main camera's near clip, on z = 55.
// No camera: the pointer's pixels as they are (nothing sensible to map them to).
Vector3 pointerPoint(float depthOffset);

struct BladePose {
    Vector3 centre;
    Quaternion rotation;
    Vector3 scale;
};
// The blade from `first` to `second`: centred between them, turned to the swipe, stretched to its length.
BladePose bladeBetween(Vector3 first, Vector3 second, float thickness);

// Moves the scene's blade there (on z = 55) and restarts its parking timer (on the blade or a child of
// it); nothing without a blade.
void placeBlade(Object* blade, Vector3 first, Vector3 second, float thickness);
// Switches the box collider of `holder` on or off; nothing without one.
void setCollider(Object* holder, bool on);

}  // namespace Swipe

// The angle of secondPos - firstPos in degrees, in [0, 360]: float atan2 x 57.29578, plus 360 if
// negative (a hair below +x rounds to exactly 360, which turns the blade the same way as 0).
float GetAngle(Vector2 firstPos, Vector2 secondPos);
